// The storage behind the member macros of Members.h that make and own nodes.
#pragma once

#include <tuple>

#include "base/zel/Attributes.h"
#include "base/zel/Reactor.h"
#include "base/zel/Type.h"

namespace Zel {

// A T that remembers the arguments it was made from, less the key under which a collection holds it.
template <class T, class... A>
class MadeFrom final : public T {
 public:
  explicit MadeFrom(const A&... arguments, const auto&... key)
      : T(key..., arguments...), arguments_(arguments...) {}

  // Pointers are compared by identity, all else by value.
  static bool matches(const T& node, const A&... arguments) {
    return static_cast<const MadeFrom&>(node).arguments_ == std::tie(arguments...);
  }

 private:
  [[no_unique_address]] std::tuple<A...> arguments_;
};

// The instantiating setters. They have the parameters of T's constructor, and so need T complete.
template <class T, class = typename T::ZelCreator>
struct Instantiate;

template <class T, class... P>
struct Instantiate<T, Creator<T, void(P...)>> {
  template <class Attribute>
  static Ptr<T> one(Attribute& attribute, Pilko::Node& node, const std::decay_t<P>&... arguments) {
    using Made = MadeFrom<T, std::decay_t<P>...>;
    if (attribute.get() && Made::matches(*attribute.get(), arguments...)) return attribute.get();
    if constexpr (Attribute::madeOnce) {
      if (attribute.get()) {
        raise<RangeError>(node.typeData().name, " keeps the ", T::fwkType().name,
                          " that it made: other arguments not allowed");
      }
    }
    return attribute.replace(node, [&] { return create<Made>(arguments...); });
  }

  template <class Map>
  static Ptr<T> keyed(Map& map, Pilko::Node& node, const std::decay_t<P>&... arguments) {
    return findOrMake(map, node, arguments...);
  }

 private:
  template <class Map, class... A>
  static Ptr<T> findOrMake(Map& map, Pilko::Node& node, const typename Map::Key& key, const A&... arguments) {
    using Made = MadeFrom<T, A...>;
    const auto [held, made] = map.findOrPut(node, key, [&] { return create<Made>(arguments..., key); });
    if (made || Made::matches(*held, arguments...)) return held;
    raise<ReinstantiationError>(T::fwkType().name, " already exists for ", key, " with other arguments");
  }
};

// Returns whether a machine was on, for switchBack.
template <class T>
bool switchOff(T& node) {
  if constexpr (std::is_base_of_v<Reactor, T>) {
    const bool on = node.hasNotificationActive();
    node.hasNotificationActiveIs(false);
    return on;
  }
  return false;
}
template <class T>
void switchBack(T& node, bool on) {
  if constexpr (std::is_base_of_v<Reactor, T>) node.hasNotificationActiveIs(on);
}

template <class T, Mode mode>
class Owned : public Publisher<void, mode> {
 public:
  static constexpr bool madeOnce = mode.once;

  ~Owned() { take(); }

  const Ptr<T>& get() const { return held_; }

  Ptr<T> del(Pilko::Node& node) {
    Ptr<T> old = take();
    if (!old) return old;
    this->publish(node, [&] { restore(node, old); });
    switchOff(*old);
    return old;
  }

 private:
  template <class, class>
  friend struct Instantiate;

  Ptr<T> take() {
    if (held_) held_.node()->handleParent(nullptr);
    return std::move(held_);
  }

  // The attribute is empty while `make` runs, and the old node lives, and reacts, until the new one stands.
  // A make that throws leaves the old node in place, as though nothing had been asked.
  template <class Make>
  Ptr<T> replace(Pilko::Node& node, Make make) {
    Ptr<T> old = std::move(held_);
    Ptr<T> made;
    try {
      made = make();
    } catch (...) {
      held_ = std::move(old);
      throw;
    }
    if (old) old.node()->handleParent(nullptr);
    held_ = made;
    made->handleParent(&node);
    this->publish(node, [&] { restore(node, old); });
    return made;
  }

  // What is held now, the refused node or one that a handler has made meanwhile, goes switched off.
  void restore(Pilko::Node& node, const Ptr<T>& old) {
    if (held_ == old) return;
    if (const Ptr<T> refused = take()) switchOff(*refused);
    held_ = old;
    if (old) old.node()->handleParent(&node);
  }

  Ptr<T> held_;
};

template <class K, class T, Mode mode>
class OwnedMap : public Collection<K, Ptr<T>, mode> {
 public:
  ~OwnedMap() {
    for (const auto& entry : this->entries_) entry.second.node()->handleParent(nullptr);
  }

  Ptr<T> del(Pilko::Node& node, const K& key) {
    auto entry = take(node, key);
    return entry ? std::move(entry->second) : nullptr;
  }

  // Where nothing watches, nothing is kept for a put-back.
  void delAll(Pilko::Node& node) {
    if (!this->watched()) {
      for (const auto& [key, held] : this->entries_) {
        held->handleParent(nullptr);
        switchOff(*held);
      }
      return this->entries_.clear();
    }
    this->takeAll(
        node, [&](const K& key) { return take(node, key, /*keepMemory=*/true); },
        [&](const Taken& taken) {
          putBack(node, taken.first, taken.second);
          switchBack(*taken.second, taken.wasOn);
        });
  }

 private:
  template <class, class>
  friend struct Instantiate;

  // What a removal took, and whether its machine was on: a removal of all that is refused puts each machine
  // back as it was.
  struct Taken : Collection<K, Ptr<T>, mode>::Entry {
    bool wasOn;
  };

  // Switched off only once no handler can put it back.
  std::optional<Taken> take(Pilko::Node& node, const K& key, bool keepMemory = false) {
    auto entry = this->entries_.take(key, keepMemory);
    if (!entry) return std::nullopt;
    entry->second->handleParent(nullptr);
    this->publish(node, entry->first, [&](const K&) { putBack(node, entry->first, entry->second); });
    const bool wasOn = switchOff(*entry->second);
    return Taken{std::move(*entry), wasOn};
  }

  // A node that a handler has made under the key meanwhile goes switched off.
  void putBack(Pilko::Node& node, const K& key, const Ptr<T>& held) {
    if (const Ptr<T> made = this->get(key); made && made != held) {
      made->handleParent(nullptr);
      switchOff(*made);
    }
    this->restore(key, held);
    held->handleParent(&node);
  }

  // The key's node, and whether `make` has just made it.
  template <class Make>
  std::pair<Ptr<T>, bool> findOrPut(Pilko::Node& node, const K& key, Make make) {
    const auto [entry, made] = this->entries_.tryEmplaceWith(key, [&] { return Ptr<T>(make()); });
    const Ptr<T> held = this->entries_.valueOf(*entry);
    if (!made) return {held, false};
    held->handleParent(&node);
    const auto undo = [&](const K& added) {
      this->entries_.erase(added);
      held->handleParent(nullptr);
      switchOff(*held);
    };
    // The handlers look the new key up in turn, by the copy that its delivery names where the key is still
    // the last hashed: `make` may have hashed others.
    if constexpr (LastHashed<K>::kept && !mode.ordered) {
      const U32 id = Collection<K, Ptr<T>, mode>::Storage::idOf(*entry);
      this->publish(node, this->entries_.keyOf(*entry), undo,
                    [id](const K& copy) { return PublishedKey<K>(copy, id); });
    } else {
      this->publish(node, this->entries_.keyOf(*entry), undo);
    }
    return {held, true};
  }
};

// One nested reactor for each key.
template <class K, class Nested>
class ReactorMap : public Collection<K, Ptr<Nested>, Options{.silent = true}.mode()> {
 public:
  using Notifier = Ptr<const typename Nested::Notifier>;

  // The machine is no longer whole, so no hook may reach it.
  ~ReactorMap() {
    for (const auto& entry : this->entries_) entry.second->handleParent(nullptr);
  }

  // Makes the key's reactor, or points the present one at `notifier`.
  void is(Reactor& machine, const K& key, Notifier notifier) {
    const auto [entry, made] = this->entries_.tryEmplaceWith(key, [] { return create<Nested>(); });
    const Ptr<Nested> nested = this->entries_.valueOf(*entry);  // its handlers may remove it
    // A reactor that cannot follow the notifier leaves the key as it was: without a reactor, or with one that
    // follows what it followed.
    if (made) {
      try {
        nested->attach(machine, std::move(notifier));
      } catch (...) {
        del(key);
        throw;
      }
      return;
    }
    const Ptr<const Pilko::Node> old = nested->notifier_;
    try {
      nested->notifierIs(std::move(notifier));
    } catch (...) {
      nested->notifierIs(old);
      throw;
    }
  }

  // Returns what the reactor watched.
  Notifier del(const K& key) {
    const auto entry = this->entries_.take(key);
    if (!entry) return nullptr;
    entry->second->retire();
    return &entry->second->notifier();
  }

  void delAll() {
    for (const auto& entry : this->entries_) del(entry.first);
  }
};

}  // namespace Zel
