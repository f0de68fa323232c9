// The base of every state machine. It owns the subscriptions, the active flag and the zombie flag, so a
// machine is just its watch() calls and its handlers.
//
// A subscription is live as soon as it is made. Changes that come while the reactor is off, or a zombie, are
// lost. When the last reference goes the reactor is switched off and made a zombie before any destructor
// runs. One whose constructor has thrown likewise hears nothing while its members go.
#pragma once

#include <bit>
#include <cstddef>

#include "base/zel/Signal.h"

namespace Zel {

class Reactor : public Pilko::Node {
 public:
  bool hasNotificationActive() const { return flags_.active; }
  // Also switches the machines and nested reactors that this one owns.
  [[gnu::hot]] void hasNotificationActiveIs(bool active);

  bool isZombie() const { return flags_.zombie; }
  // Also reaches the nested reactors, but not the owned machines.
  [[gnu::hot]] virtual void zelDoZombieReactors(bool zombie);

  void handleParent(Node* parent) override;
  // Zel::create's word that the constructor has returned. It switches the reactor on.
  void zelConstructed() {
    flags_.exceptionsAtBirth = constructed;
    if (!flags_.active) hasNotificationActiveIs(true);
  }

 protected:
  // For a machine that stays off during its construction; its creator switches it on.
  struct StartOff {};

  [[gnu::hot]] Reactor();
  explicit Reactor(StartOff) : Reactor() { flags_.active = false; }
  [[gnu::hot]] ~Reactor() override;

  // A reactor whose handler runs is switched off only once the handler has returned.
  [[gnu::hot]] void onZeroReferences() final;

  // Runs the handler, with the key if the attribute has one, after each change.
  template <class Key, class Self, class Arg>
  void watch(const Signal<Key>& attribute, void (Self::*handler)(Arg)) {
    subscribe(attribute, new MemberHandler<Key, Self, decltype(handler)>(handler));
  }
  template <class Self>
  void watch(const Signal<void>& attribute, void (Self::*handler)()) {
    subscribe(attribute, new MemberHandler<void, Self, decltype(handler)>(handler));
  }
  template <class Key, class Function>
    requires std::is_class_v<Function>
  void watch(const Signal<Key>& attribute, Function handler) {
    subscribe(attribute, new Handler<Key, Function>(handler));
  }

  // Keeps one nested reactor for each node of `source`, from now on and for those already there. Even a
  // zombie does.
  template <class Source, class Reactors>
  void follow(const Source& source, Reactors& reactors) {
    followFromNowOn(source, reactors);
    reactors.reserve(source.size());
    for (const auto& [key, notifier] : source) reactors.is(*this, key, notifier);
  }
  // The same for the nodes that come from now on: a machine whose start walks `source` makes the reactors of
  // those already there in that walk, each while its node is at hand.
  template <class Source, class Reactors>
  void followFromNowOn(const Source& source, Reactors& reactors) {
    const auto handler = [this, &source, &reactors](const typename Source::Key& key) {
      if (auto notifier = source.get(key)) {
        reactors.is(*this, key, std::move(notifier));
      } else {
        reactors.del(key);
      }
    };
    subscribe(source, new Handler<typename Source::Key, decltype(handler), /*evenAsZombie=*/true>(handler));
  }

  void unwatch(const SignalBase& attribute);
  [[gnu::hot]] void unwatchAll();

 private:
  friend SignalBase;
  friend class NotifieeConst;

  template <class Key, class Function, bool asZombie = false>
  struct Handler : Subscription {
    explicit Handler(Function function) : function(function) {}

    bool evenAsZombie() const override { return asZombie; }

    void run(Reactor&, const void* key) const override {
      const Function copy = function;  // it may end its own subscription
      if constexpr (std::is_void_v<Key>) {
        copy();
      } else {
        copy(*static_cast<const Key*>(key));
      }
    }

    Function function;
  };

  // A member function of the reactor itself, which the delivery hands over: the subscription keeps no
  // pointer to it of its own.
  template <class Key, class Self, class Function>
  struct MemberHandler : Subscription {
    explicit MemberHandler(Function function) : function(function) {}

    void run(Reactor& reactor, const void* key) const override {
      const Function copy = function;  // it may end its own subscription
      Self& self = static_cast<Self&>(reactor);
      if constexpr (std::is_void_v<Key>) {
        (self.*copy)();
      } else {
        (self.*copy)(*static_cast<const Key*>(key));
      }
    }

    Function function;
  };

  [[gnu::hot]] void subscribe(const SignalBase& attribute, Subscription* subscription);
  [[gnu::hot]] void ownerIs(Reactor* owner);
  bool isInMachine() const { return flags_.nested && owner_; }
  bool isAbandoned() const;
  bool hears(const Subscription& subscription) const;
  [[gnu::noinline]] bool hearsAtAll(const Subscription& subscription) const;

  // A nested reactor's constructor has neither notifier nor machine to watch, so it counts the exceptions in
  // flight at its first subscription, which spares each one the look-up. The count is the constructor's
  // unless that subscription is made while an error that the constructor then catches is on its way.
  struct CountLater {};
  explicit Reactor(CountLater) : flags_{.exceptionsAtBirth = uncounted} {}

  static constexpr U8 constructed = 0xff;
  static constexpr U8 uncounted = 0xfe;

  // What each delivery asks of a reactor, side by side, so that one comparison tells a machine that hears all
  // it is given, or a nested reactor of one.
  struct Flags {
    bool active = true;
    bool zombie = false;
    bool nested = false;  // until it is retired
    // Those in flight when the constructor began, or when a nested reactor first subscribed; `constructed`
    // once the constructor has returned.
    U8 exceptionsAtBirth;
  };
  static constexpr U32 wholeMachine = std::bit_cast<U32>(Flags{true, false, false, constructed});
  static constexpr U32 wholeNested = std::bit_cast<U32>(Flags{true, false, true, constructed});
  U32 flagWord() const { return std::bit_cast<U32>(flags_); }

  Flags flags_;
  Subscription* subscriptions_ = nullptr;  // the latest first

  // The tree of ownership, for passing the flags down. It holds no references.
  Reactor* owner_ = nullptr;
  Reactor* firstOwned_ = nullptr;
  Reactor* nextOwned_ = nullptr;
  Reactor** link_ = nullptr;  // the pointer that leads here
};

// A reactor that watches one node on behalf of a machine. See NestedReactor.
//
// Such a reactor nearly always holds one subscription, so it has room for one within itself: the first that
// fits takes it, and a subscription is a block of its own only where the room is taken.
class NotifieeConst : public Reactor {
 public:
  // Becoming a zombie also switches the reactor off, and ceasing to be one switches it on.
  [[gnu::hot]] void zelDoZombieReactors(bool zombie) override;

 protected:
  NotifieeConst() : Reactor(CountLater{}) { flags_.nested = true; }
  // The room is given up before the members go.
  ~NotifieeConst() override { unwatchAll(); }

  template <class Key, class Self, class Arg>
  void watch(const Signal<Key>& attribute, void (Self::*handler)(Arg)) {
    subscribeHere<MemberHandler<Key, Self, decltype(handler)>>(attribute, handler);
  }
  template <class Self>
  void watch(const Signal<void>& attribute, void (Self::*handler)()) {
    subscribeHere<MemberHandler<void, Self, decltype(handler)>>(attribute, handler);
  }
  template <class Key, class Function>
    requires std::is_class_v<Function>
  void watch(const Signal<Key>& attribute, Function handler) {
    subscribeHere<Handler<Key, Function>>(attribute, handler);
  }

  // Subscribes to the notifier. Runs when the reactor gets its first one, and again for each other.
  virtual void onNotifier() = 0;
  // Follows onNotifier when the reactor was pointed at another node and is no zombie.
  virtual void onRepoint() {}
  // Runs on each change of the zombie flag, the removal from the machine included, while the machine is
  // whole.
  virtual void onZombieChange() {}

  [[gnu::hot]] Reactor& machine() const;

  Ptr<const Node> notifier_;

 private:
  template <class, class>
  friend class ReactorMap;

  [[gnu::hot]] void attach(Reactor& machine, Ptr<const Node> notifier);
  [[gnu::hot]] void notifierIs(Ptr<const Node> notifier);
  [[gnu::hot]] void retire();

  // A subscription made in the room. Its delete, wherever the reactor ends it, leaves the room in place.
  template <class Made>
  struct InRoom final : Made {
    using Made::Made;
    static void* operator new(std::size_t, void* room) { return room; }
    static void operator delete(void*, std::size_t) noexcept {}
  };

  template <class Made, class Function>
  void subscribeHere(const SignalBase& attribute, Function function) {
    if constexpr (sizeof(InRoom<Made>) <= sizeof(room_) && alignof(InRoom<Made>) <= alignof(Subscription)) {
      if (!roomTaken()) return subscribe(attribute, new (room_) InRoom<Made>(function));
    }
    subscribe(attribute, new Made(function));
  }

  // Whether one of the reactor's subscriptions lies in the room. The list is nearly always short.
  bool roomTaken() const {
    for (const Subscription* held = subscriptions_; held; held = held->sibling_) {
      if (static_cast<const void*>(held) == room_) return true;
    }
    return false;
  }

  // As large as a handler that is a member function, the larger of the two kinds.
  alignas(Subscription) std::byte room_[sizeof(MemberHandler<void, Reactor, void (Reactor::*)()>)];
};

// The base of the nested reactors of a ZEL_REACTOR_MAP. The way back to the machine is not a reference. It
// stays open to a handler whose reactor is removed while it runs.
template <class Machine, class NotifierType>
class NestedReactor : public NotifieeConst {
 public:
  using Notifier = NotifierType;

  const Notifier& notifier() const { return static_cast<const Notifier&>(*notifier_); }

 protected:
  Machine& sm() const { return static_cast<Machine&>(machine()); }
};

}  // namespace Zel
