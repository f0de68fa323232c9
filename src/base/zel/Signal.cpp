#include "base/zel/Signal.h"

#include <exception>
#include <optional>
#include <type_traits>

#include "base/zel/Reactor.h"

namespace Zel {
namespace {

// A delivery under way: the subscriptions that it has yet to visit, and the reactor whose handler runs with
// its owner. A reactor or owner whose last reference goes while the handler runs is kept here until the
// handler has returned, so that no call takes a reference count. Deliveries nest, a handful deep.
struct Delivery {
  Delivery(Subscription* first, Subscription* last) : next(first), last(last), outer(innermost) {
    innermost = this;
  }
  ~Delivery() {
    if (kept) [[unlikely]]
      letGo();
    innermost = outer;
  }

  // The reactor goes before its owner, whose last reference its going may take.
  [[gnu::cold, gnu::noinline]] void letGo() {
    reactor = nullptr;
    kept->reactor = nullptr;
    owner = nullptr;
    kept.reset();
  }

  static inline Delivery* innermost = nullptr;

  Subscription* next;
  Subscription* last;
  Delivery* outer;
  const Reactor* reactor = nullptr;
  const Reactor* owner = nullptr;
  struct Kept {
    Ptr<Reactor> owner, reactor;
  };
  std::optional<Kept> kept;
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

bool SignalBase::keepsForItsHandler(Reactor& reactor) {
  if (Pilko::threadControl) return false;  // the delivery counts its references
  for (Delivery* delivery = Delivery::innermost; delivery; delivery = delivery->outer) {
    if (delivery->reactor != &reactor && delivery->owner != &reactor) continue;
    if (!delivery->kept) delivery->kept.emplace();
    (delivery->reactor == &reactor ? delivery->kept->reactor : delivery->kept->owner) = &reactor;
    return true;
  }
  return false;
}

// When a constructor throws, the members go before this base does, and their going may publish.
bool Reactor::isAbandoned() const {
  if (flags_.exceptionsAtBirth != constructed && std::uncaught_exceptions() > flags_.exceptionsAtBirth)
    return true;
  return isInMachine() && owner_->isAbandoned();
}

bool Reactor::hearsAtAll(const Subscription& subscription) const {
  if (!flags_.active || (flags_.zombie && !subscription.evenAsZombie())) return false;
  return !isAbandoned();
}

// The common case, a whole machine that is on, or a nested reactor of one, is decided without a call.
inline bool Reactor::hears(const Subscription& subscription) const {
  if (flagWord() == wholeMachine) [[likely]]
    return true;
  if (flagWord() == wholeNested && owner_ && owner_->flagWord() == wholeMachine) [[likely]]
    return true;
  return hearsAtAll(subscription);
}

// Runs `run(subscription, reactor)` for each subscription that may hear the change. The caller keeps the
// publisher.
template <class Run, class Deaf>
void SignalBase::visit(Run run, Deaf deaf) const {
  Delivery delivery(first_, first_->previous_);
  while (const Subscription* subscription = delivery.next) {
    delivery.next = subscription == delivery.last ? nullptr : subscription->next_;
    Reactor& reactor = *subscription->reactor_;
    if constexpr (!std::is_same_v<Deaf, std::nullptr_t>) {
      if (&reactor == deaf) continue;
    }
    if (!reactor.hears(*subscription)) continue;
    if (Pilko::threadControl) [[unlikely]] {  // another thread may take the last reference
      const Ptr<Reactor> keepOwner(reactor.owner_), keepReactor(&reactor);
      run(*subscription, reactor);
      continue;
    }
    delivery.reactor = &reactor;
    delivery.owner = reactor.owner_;
    run(*subscription, reactor);
    if (delivery.kept) [[unlikely]]
      delivery.letGo();
  }
}

void SignalBase::deliver(const Pilko::Node& publisher, const void* key) const {
  const Ptr<const Pilko::Node> keepPublisher(&publisher);
  visit([key](const Subscription& subscription, Reactor& reactor) { subscription.run(reactor, key); },
        nullptr);
}

// The undo reaches into the publisher, which a handler may have dropped before it threw.
void SignalBase::deliver(const Pilko::Node& publisher, const void* key, Undo undo) const {
  const Ptr<const Pilko::Node> keepPublisher(&publisher);
  try {
    visit([key](const Subscription& subscription, Reactor& reactor) { subscription.run(reactor, key); },
          nullptr);
  } catch (...) {
    undo();
    deliverPutBack(publisher, key);
    throw;
  }
}

void SignalBase::deliver(const Pilko::Node& publisher, const void* key, Undo undo,
                         const Reactor& deaf) const {
  const Ptr<const Pilko::Node> keepPublisher(&publisher);
  try {
    visit([key](const Subscription& subscription, Reactor& reactor) { subscription.run(reactor, key); },
          &deaf);
  } catch (...) {
    undo();
    deliverPutBack(publisher, key);
    throw;
  }
}

bool SignalBase::watchedBesides(const Reactor& deaf) const {
  const Subscription* subscription = first_;
  if (!subscription) return false;
  do {
    if (subscription->reactor_ != &deaf) return true;
    subscription = subscription->next_;
  } while (subscription != first_);
  return false;
}

// The error that caused the put-back is the caller's, and a handler that refuses the put-back must not keep
// the handlers after it from hearing it.
void SignalBase::deliverPutBack(const Pilko::Node& publisher, const void* key) const {
  if (!watched()) return;
  const Ptr<const Pilko::Node> keepPublisher(&publisher);
  visit(
      [key](const Subscription& subscription, Reactor& reactor) {
        try {
          subscription.run(reactor, key);
        } catch (...) {  // dropped: the caller hears its own error
        }
      },
      nullptr);
}

}  // namespace Zel
