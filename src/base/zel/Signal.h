// Change notification. Every publishing attribute is a Signal; reactors subscribe with Reactor::watch.
//
// Delivery is synchronous, in subscription order. A handler may subscribe (and is then told of later changes
// only), unsubscribe, drop its own reactor or change the publisher: publisher, reactor and key outlive the
// delivery.
#pragma once

#include "base/pilko/Node.h"

namespace Zel {

class Reactor;
class SignalBase;

// One handler on one signal. The reactor owns it; signal and reactor may go in either order.
class Subscription : public Pilko::SlabAllocated {
 public:
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  virtual ~Subscription();

 protected:
  Subscription() = default;

 private:
  friend Reactor;
  friend SignalBase;

  virtual void run(const void* key) const = 0;

  const SignalBase* signal_ = nullptr;
  Subscription* previous_ = this;  // the signal's subscriptions form a ring
  Subscription* next_ = this;
  Reactor* reactor_ = nullptr;
  Subscription* sibling_ = nullptr;  // the reactor's next subscription
  bool evenAsZombie_ = false;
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

 protected:
  void deliver(const Pilko::Node& publisher, const void* key) const;

 private:
  friend Reactor;
  friend Subscription;

  void link(Subscription& subscription) const;
  void unlink(Subscription& subscription) const;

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
};

template <>
class Signal<void> : public SignalBase {
 public:
  void publish(const Pilko::Node& publisher) {
    if (watched()) deliver(publisher, nullptr);
  }
};

// In place of the Signal of an attribute that cannot be watched.
struct Silence {
  static constexpr bool watched() { return false; }
  static constexpr void publish(const auto&...) {}
};

}  // namespace Zel
