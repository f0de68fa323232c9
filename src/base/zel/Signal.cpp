#include "base/zel/Signal.h"

#include <exception>

#include "base/zel/Reactor.h"

namespace Zel {
namespace {

// A delivery under way, with the subscriptions that it has yet to visit. Deliveries nest, a handful deep.
struct Delivery {
  Delivery(Subscription* first, Subscription* last) : next(first), last(last), outer(innermost) {
    innermost = this;
  }
  ~Delivery() { innermost = outer; }

  static inline Delivery* innermost = nullptr;

  Subscription* next;
  Subscription* last;
  Delivery* outer;
};

}  // namespace

Subscription::~Subscription() {
  if (signal_) signal_->unlink(*this);
}

void SignalBase::link(Subscription& subscription) const {
  subscription.signal_ = this;
  if (!first_) first_ = &subscription;
  subscription.next_ = first_;
  subscription.previous_ = std::exchange(first_->previous_, &subscription);
  subscription.previous_->next_ = &subscription;
}

void SignalBase::unlink(Subscription& subscription) const {
  for (Delivery* delivery = Delivery::innermost; delivery; delivery = delivery->outer) {
    if (delivery->next == &subscription) {
      delivery->next = delivery->last == &subscription ? nullptr : subscription.next_;
    } else if (delivery->last == &subscription) {
      delivery->last = subscription.previous_;
    }
  }
  if (first_ == &subscription) first_ = subscription.next_ == first_ ? nullptr : subscription.next_;
  subscription.previous_->next_ = subscription.next_;
  subscription.next_->previous_ = subscription.previous_;
  subscription.signal_ = nullptr;
}

// When a constructor throws, the members go before this base does, and their going may publish.
inline bool Reactor::isAbandoned() const {
  if (exceptionsAtBirth_ != constructed && std::uncaught_exceptions() > exceptionsAtBirth_) return true;
  return isInMachine() && owner_->isAbandoned();
}

// Runs `run(subscription, reactor)` for each subscription that may hear the change. The caller keeps the
// publisher.
template <class Run>
void SignalBase::visit(Run run) const {
  Delivery delivery(first_, first_->previous_);
  while (const Subscription* subscription = delivery.next) {
    delivery.next = subscription == delivery.last ? nullptr : subscription->next_;
    Reactor& reactor = *subscription->reactor_;
    if (!reactor.hasNotificationActive() || (reactor.isZombie() && !subscription->evenAsZombie())) continue;
    if (reactor.isAbandoned()) continue;
    const Ptr<Reactor> keepOwner(reactor.owner_), keepReactor(&reactor);
    run(*subscription, reactor);
  }
}

void SignalBase::deliver(const Pilko::Node& publisher, const void* key) const {
  const Ptr<const Pilko::Node> keepPublisher(&publisher);
  visit([key](const Subscription& subscription, Reactor& reactor) { subscription.run(reactor, key); });
}

// The undo reaches into the publisher, which a handler may have dropped before it threw.
void SignalBase::deliver(const Pilko::Node& publisher, const void* key, Undo undo) const {
  const Ptr<const Pilko::Node> keepPublisher(&publisher);
  try {
    visit([key](const Subscription& subscription, Reactor& reactor) { subscription.run(reactor, key); });
  } catch (...) {
    undo();
    deliverPutBack(publisher, key);
    throw;
  }
}

// The error that caused the put-back is the caller's, and a handler that refuses the put-back must not keep
// the handlers after it from hearing it.
void SignalBase::deliverPutBack(const Pilko::Node& publisher, const void* key) const {
  if (!watched()) return;
  const Ptr<const Pilko::Node> keepPublisher(&publisher);
  visit([key](const Subscription& subscription, Reactor& reactor) {
    try {
      subscription.run(reactor, key);
    } catch (...) {  // dropped: the caller hears its own error
    }
  });
}

}  // namespace Zel
