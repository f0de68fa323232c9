// Change notification. Every publishing attribute is a Signal; reactors subscribe with Reactor::watch.
//
// Delivery is synchronous, in subscription order. A handler may subscribe (and is then told of later changes
// only), unsubscribe, drop its own reactor or change the publisher: publisher, reactor and key outlive the
// delivery. A handler that throws ends the delivery; the publisher's `undo` then puts its change back and
// that is delivered too, to every handler, so that the caller's error leaves every handler with what stands.
// A handler that refuses what is put back is passed over: the caller hears its own error.
#pragma once

#include "base/pilko/Node.h"

namespace Zel {

class NotifieeConst;
class Reactor;
class SignalBase;

// One handler on one signal. The reactor owns it; signal and reactor may go in either order.
class Subscription : public Pilko::SlabAllocated {
 public:
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  [[gnu::hot]] virtual ~Subscription();

 protected:
  Subscription() = default;

 private:
  friend NotifieeConst;
  friend Reactor;
  friend SignalBase;

  // The reactor is the subscriber, kept for the call.
  virtual void run(Reactor& reactor, const void* key) const = 0;
  // Asked only of a zombie's subscriptions, so that the flag takes no room in each.
  virtual bool evenAsZombie() const { return false; }

  const SignalBase* signal_ = nullptr;
  Subscription* previous_ = this;  // the signal's subscriptions form a ring
  Subscription* next_ = this;
  Reactor* reactor_ = nullptr;
  Subscription* sibling_ = nullptr;  // the reactor's next subscription
};

class SignalBase {
 public:
  SignalBase() = default;
  SignalBase(const SignalBase&) = delete;
  SignalBase& operator=(const SignalBase&) = delete;
  ~SignalBase() {
    while (first_) unlink(*first_);
  }

  bool watched() const { return first_; }

  // Takes over the last reference to a node whose delivery is under way, and lets go of it once that
  // delivery has ended. False where none is. For the node's own end alone.
  static bool keepsWhileItPublishes(const Pilko::Node& node) {
    if (Pilko::threadControl) return false;  // its delivery counts a reference
    for (Publishing* publishing = Publishing::innermost; publishing; publishing = publishing->outer) {
      if (publishing->publisher == &node) return keep(*publishing);
    }
    return false;
  }

 protected:
  // What puts a change back; it refers to a function object that outlives the delivery.
  class Undo {
   public:
    template <class F>
    explicit Undo(const F& undo)
        : undo_(&undo), run_([](const void* function) { (*static_cast<const F*>(function))(); }) {}
    void operator()() const { run_(undo_); }

   private:
    const void* undo_;
    void (*run_)(const void*);
  };

  [[gnu::hot]] void deliver(const Pilko::Node& publisher, const void* key) const;
  // If a handler throws: undoes the change, delivers what then stands and passes the error on.
  [[gnu::hot]] void deliver(const Pilko::Node& publisher, const void* key, Undo undo) const;
  // The same, but the subscriptions of `deaf` do not hear it.
  void deliver(const Pilko::Node& publisher, const void* key, Undo undo, const Reactor& deaf) const;
  // A change that has been put back while an error is on its way to the caller, to every handler.
  void deliverPutBack(const Pilko::Node& publisher, const void* key) const;
  // Whether a reactor other than `deaf` watches the signal.
  bool watchedBesides(const Reactor& deaf) const;

 private:
  friend Reactor;
  friend Subscription;

  // What a node's end asks of each delivery under way, innermost first.
  struct Publishing {
    const Pilko::Node* publisher;
    Publishing* outer;
    // Of this library alone, which reaches it without a look-up.
    [[gnu::visibility("hidden")]] static Publishing* innermost;
  };
  struct Delivery;
  [[gnu::cold]] static bool keep(Publishing& publishing);

  // `Deaf` gives the reactor whose subscriptions are passed over, if any.
  template <class Run, class Deaf, class Refused>
  void visit(const Pilko::Node& publisher, Run run, Deaf deaf, Refused refused) const;
  [[gnu::hot]] void link(Subscription& subscription) const;
  [[gnu::hot]] void unlink(Subscription& subscription) const;
  // Takes over the last reference to a reactor whose handler runs, or that owns the one whose handler runs,
  // and lets go of it once that handler has returned. False where none runs.
  static bool keepsForItsHandler(Reactor& reactor);

  mutable Subscription* first_ = nullptr;
};

// The changes of a collection carry a key; those of a single attribute, Signal<void>, none.
template <class Key>
class Signal : public SignalBase {
 public:
  void publish(const Pilko::Node& publisher, const Key& key) {
    if (!watched()) return;
    const Key copy = key;
    deliver(publisher, &copy);
  }
  // `undo(key)` puts the change back if a handler throws.
  template <class Restore>
  void publish(const Pilko::Node& publisher, const Key& key, const Restore& undo) {
    if (!watched()) return;
    const Key copy = key;
    const auto undoCopy = [&] { undo(copy); };
    deliver(publisher, &copy, Undo(undoCopy));
  }
  // The same, with `named(copy)` held while the delivery lasts: it tells the handlers' look-ups what they
  // may know of the copy (PublishedKey).
  template <class Restore, class Named>
  void publish(const Pilko::Node& publisher, const Key& key, const Restore& undo, const Named& named) {
    if (!watched()) return;
    const Key copy = key;
    const auto held = named(copy);
    const auto undoCopy = [&] { undo(copy); };
    deliver(publisher, &copy, Undo(undoCopy));
  }
  // The same, unheard by `deaf`: for a change that its own handler makes and that it has nothing to do for. A
  // put-back reaches it too.
  template <class Restore>
  void publishUnheardBy(const Pilko::Node& publisher, const Key& key, const Restore& undo,
                        const Reactor& deaf) {
    if (!watchedBesides(deaf)) return;
    const Key copy = key;
    const auto undoCopy = [&] { undo(copy); };
    deliver(publisher, &copy, Undo(undoCopy), deaf);
  }
  // A change put back after a refusal, while the error is on its way to the caller.
  void publishPutBack(const Pilko::Node& publisher, const Key& key) {
    if (!watched()) return;
    const Key copy = key;
    deliverPutBack(publisher, &copy);
  }
};

template <>
class Signal<void> : public SignalBase {
 public:
  void publish(const Pilko::Node& publisher) {
    if (watched()) deliver(publisher, nullptr);
  }
  template <class Restore>
  void publish(const Pilko::Node& publisher, const Restore& undo) {
    if (watched()) deliver(publisher, nullptr, Undo(undo));
  }
};

// In place of the Signal of an attribute that cannot be watched.
struct Silence {
  static constexpr bool watched() { return false; }
  static constexpr void publish(const auto&...) {}
  static constexpr void publishPutBack(const auto&...) {}
};

}  // namespace Zel
