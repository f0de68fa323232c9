/*
 * Keeps each reactor's list of subscriptions and its place in the tree of owners, and passes the
 * active and zombie flags down that tree. A nested reactor joins its machine in attach, may be
 * pointed at other nodes by notifierIs, and leaves in retire. The hooks called on the way may
 * remove the reactor, so isInMachine is asked again after them.
 */
#include "base/zel/Reactor.h"

#include <exception>
#include <vector>

namespace Zel {

Reactor::Reactor() : flags_{.exceptionsAtBirth = static_cast<U8>(std::uncaught_exceptions())} {}

Reactor::~Reactor() {
  // Unlinking the first owned reactor moves firstOwned_ on to the next, which ends the loop.
  // Nothing is destroyed by it, as the tree holds no references.
  unwatchAll();
  while (firstOwned_) firstOwned_->ownerIs(nullptr);
  ownerIs(nullptr);
}

void Reactor::onZeroReferences() {
  if (SignalBase::keepsForItsHandler(*this)) return;
  hasNotificationActiveIs(false);
  zelDoZombieReactors(true);
}

void Reactor::hasNotificationActiveIs(bool active) {
  // An unchanged flag ends the walk here, so owned reactors whose own flag differs stay as they
  // are.
  if (flags_.active == active) return;
  flags_.active = active;
  for (Reactor* owned = firstOwned_; owned; owned = owned->nextOwned_) owned->hasNotificationActiveIs(active);
}

void Reactor::zelDoZombieReactors(bool zombie) {
  if (flags_.zombie == zombie) return;
  std::vector<Ptr<Reactor>> nested;  // their hooks may add and remove reactors
  for (Reactor* owned = firstOwned_; owned; owned = owned->nextOwned_) {
    if (owned->flags_.nested) nested.emplace_back(owned);
  }
  for (; !nested.empty(); nested.pop_back()) {
    // A hook of one handled earlier may have retired or unlinked this one, which is then passed
    // over.
    if (nested.back()->isInMachine()) nested.back()->zelDoZombieReactors(zombie);
  }
  flags_.zombie = zombie;
}

void Reactor::handleParent(Node* parent) { ownerIs(dynamic_cast<Reactor*>(parent)); }

void Reactor::ownerIs(Reactor* owner) {
  // link_ is the address of the pointer that leads here, either the owner's firstOwned_ or the
  // previous sibling's nextOwned_, so unlinking needs no search.
  if (owner_) {
    *link_ = nextOwned_;
    if (nextOwned_) nextOwned_->link_ = link_;
  }
  owner_ = owner;
  if (!owner_) return;
  link_ = &owner_->firstOwned_;
  nextOwned_ = std::exchange(*link_, this);
  if (nextOwned_) nextOwned_->link_ = &nextOwned_;
}

void Reactor::subscribe(const SignalBase& attribute, Subscription* subscription) {
  if (flags_.exceptionsAtBirth == uncounted) [[unlikely]]
    flags_.exceptionsAtBirth = std::uncaught_exceptions();
  subscription->reactor_ = this;
  // From here the list owns the subscription: unwatch and unwatchAll delete it.
  subscription->sibling_ = std::exchange(subscriptions_, subscription);
  attribute.link(*subscription);
}

void Reactor::unwatch(const SignalBase& attribute) {
  for (Subscription** link = &subscriptions_; *link;) {
    if ((*link)->signal_ == &attribute) {
      delete std::exchange(*link, (*link)->sibling_);
    } else {
      link = &(*link)->sibling_;
    }
  }
}

void Reactor::unwatchAll() {
  while (subscriptions_) delete std::exchange(subscriptions_, subscriptions_->sibling_);
}

void NotifieeConst::zelDoZombieReactors(bool zombie) {
  if (flags_.zombie == zombie) return;
  // The zombie flag itself changes last, in the base's method, so onZombieChange still sees the
  // old isZombie().
  hasNotificationActiveIs(!zombie);
  if (isInMachine()) onZombieChange();
  Reactor::zelDoZombieReactors(zombie);
}

Reactor& NotifieeConst::machine() const {
  ZEL_SASSERT(owner_, "the nested reactor has outlived its machine");
  return *owner_;
}

void NotifieeConst::attach(Reactor& machine, Ptr<const Node> notifier) {
  ownerIs(&machine);
  flags_.active = machine.flags_.active;
  notifier_ = std::move(notifier);
  onNotifier();
  // Only a change of the flag runs anything, and it nearly always agrees already.
  if (isInMachine() && flags_.zombie != machine.flags_.zombie) zelDoZombieReactors(machine.flags_.zombie);
}

void NotifieeConst::notifierIs(Ptr<const Node> notifier) {
  if (notifier_ == notifier) return;
  unwatchAll();
  notifier_ = std::move(notifier);
  onNotifier();
  if (isInMachine() && !flags_.zombie) onRepoint();
  if (isInMachine() && flags_.zombie != owner_->flags_.zombie) zelDoZombieReactors(owner_->flags_.zombie);
}

void NotifieeConst::retire() {
  zelDoZombieReactors(true);
  unwatchAll();
  // Cleared only now, because onZombieChange runs only while isInMachine() holds. owner_ stays
  // set, so machine() still answers a handler that is running.
  flags_.nested = false;
}

}  // namespace Zel
