#include "base/zel/Signal.h"

#include <exception>
#include <optional>
#include <type_traits>

#include "base/zel/Reactor.h"

namespace Zel {

// A delivery under way: its publisher, the subscriptions that it has yet to visit, and the reactor whose
// handler runs with its owner. A publisher whose last reference goes while it publishes, and a reactor or
// owner whose last reference goes while the handler runs, are kept here until the delivery or the handler
// has ended, so that no delivery and no call takes a reference count. Deliveries nest, a handful deep.
SignalBase::Publishing* SignalBase::Publishing::innermost = nullptr;

struct SignalBase::Delivery : Publishing {
  Delivery(const Pilko::Node& publisher, Subscription* first, Subscription* last)
      : Publishing{&publisher, innermost}, next(first), last(last) {
    innermost = this;
    if (Pilko::threadControl) [[unlikely]]
      keepPublisher();
  }
  ~Delivery() {
    if (kept) [[unlikely]] {
      letGoAll();
      return;
    }
    innermost = outer;
  }

  static Delivery* innermostOne() { return static_cast<Delivery*>(innermost); }
  Delivery* outerOne() const { return static_cast<Delivery*>(outer); }

  // Where nodes are shared between threads the publisher is counted, as its last reference may go on
  // another thread.
  [[gnu::cold, gnu::noinline]] void keepPublisher() { kept.emplace().publisher = publisher; }

  // The handler has ended, and what it kept goes: the reactor before its owner, whose last reference its
  // going may take.
  [[gnu::cold, gnu::noinline]] void letGo() {
    reactor = nullptr;
    if (kept) kept->reactor = nullptr;
    owner = nullptr;
    if (!kept) return;
    kept->owner = nullptr;
    if (!kept->publisher) kept.reset();
  }
  // The publisher goes once the delivery is no longer under way, so that an outer one of its own may keep it.
  [[gnu::cold, gnu::noinline]] void letGoAll() {
    letGo();
    innermost = outer;
    kept.reset();
  }

  Subscription* next;
  Subscription* last;
  const Reactor* reactor = nullptr;
  const Reactor* owner = nullptr;
  struct Kept {
    Ptr<Reactor> owner, reactor;
    Ptr<const Pilko::Node> publisher;
  };
  std::optional<Kept> kept;
};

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
  for (Delivery* delivery = Delivery::innermostOne(); delivery; delivery = delivery->outerOne()) {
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

bool SignalBase::keep(Publishing& publishing) {
  Delivery& delivery = static_cast<Delivery&>(publishing);
  if (!delivery.kept) delivery.kept.emplace();
  delivery.kept->publisher = Ptr<const Pilko::Node>::adopt(delivery.publisher);
  return true;
}

bool SignalBase::keepsForItsHandler(Reactor& reactor) {
  if (Pilko::threadControl) return false;  // the delivery counts its references
  for (Delivery* delivery = Delivery::innermostOne(); delivery; delivery = delivery->outerOne()) {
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

// Runs `run(subscription, reactor)` for each subscription that may hear the change of `publisher`. Where a
// handler throws, `refused()` runs once the handler has ended, while the publisher is still kept.
template <class Run, class Deaf, class Refused>
void SignalBase::visit(const Pilko::Node& publisher, Run run, Deaf deaf, Refused refused) const {
  Delivery delivery(publisher, first_, first_->previous_);
  try {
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
  } catch (...) {
    delivery.letGo();
    refused();
    throw;
  }
}

void SignalBase::deliver(const Pilko::Node& publisher, const void* key) const {
  visit(
      publisher,
      [key](const Subscription& subscription, Reactor& reactor) { subscription.run(reactor, key); }, nullptr,
      [] {});
}

// The undo reaches into the publisher, which a handler may have dropped before it threw.
void SignalBase::deliver(const Pilko::Node& publisher, const void* key, Undo undo) const {
  visit(
      publisher,
      [key](const Subscription& subscription, Reactor& reactor) { subscription.run(reactor, key); }, nullptr,
      [&] {
        undo();
        deliverPutBack(publisher, key);
      });
}

void SignalBase::deliver(const Pilko::Node& publisher, const void* key, Undo undo,
                         const Reactor& deaf) const {
  visit(
      publisher,
      [key](const Subscription& subscription, Reactor& reactor) { subscription.run(reactor, key); }, &deaf,
      [&] {
        undo();
        deliverPutBack(publisher, key);
      });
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
  visit(
      publisher,
      [key](const Subscription& subscription, Reactor& reactor) {
        try {
          subscription.run(reactor, key);
        } catch (...) {  // dropped: the caller hears its own error
        }
      },
      nullptr, [] {});
}

}  // namespace Zel
