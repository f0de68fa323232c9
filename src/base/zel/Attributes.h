// The storage behind the member macros of Members.h. Readers get these objects const; each mutator takes the
// node that it belongs to, makes the change visible and then publishes it. An equal value or an absent key
// publishes nothing. A handler that throws leaves the storage as it was before the call, which is published
// again, and the error goes on to the caller. Walks yield copies and survive any change that a handler makes.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/pilko/RQueue.h"
#include "base/zel/Errors.h"
#include "base/zel/HashMap2018.h"
#include "base/zel/OrderedMap.h"
#include "base/zel/Signal.h"

namespace Zel {

struct Mode {
  bool ordered;
  bool silent;
  bool sealed = false;
  bool once = false;
};

// What may follow a member's declaration.
struct Options {
  U16 id = 0;            // the model attribute id, where callers rely on one
  bool ordered = false;  // walks go in ascending key order
  bool silent = false;   // changes are not published
  bool sealed = false;   // a host reaches the nodes that it holds read-only
  bool once = false;     // an owned node, once made, is not replaced by one of other arguments

  constexpr Mode mode() const { return {ordered, silent, sealed, once}; }
};

template <class Key, Mode mode>
using Publisher = std::conditional_t<mode.silent, Silence, Signal<Key>>;

template <class T, Mode mode>
class Attribute : public Publisher<void, mode> {
 public:
  static Attribute startingAs(T initial) { return Attribute(std::move(initial)); }

  const T& get() const { return value_; }

  void is(const Pilko::Node& node, T value) {
    if (value_ == value) return;
    std::swap(value_, value);  // the old value outlives the publication
    this->publish(node, [&] { std::swap(value_, value); });
  }

  T inc(const Pilko::Node& node, U64 amount) { return change(node, static_cast<T>(value_ + amount)); }
  T dec(const Pilko::Node& node, U64 amount) { return change(node, static_cast<T>(value_ - amount)); }

 private:
  explicit Attribute(T initial) : value_(std::move(initial)) {}

  T change(const Pilko::Node& node, T value) {
    is(node, value);
    return value;
  }

  T value_;
};

// The reading side of every keyed collection. KeyOf, if any, reads the key from a value.
template <class K, class V, Mode mode, class KeyOf = void>
class Collection : public Publisher<K, mode> {
 public:
  using Key = K;

  bool empty() const { return entries_.empty(); }
  U32 size() const { return entries_.size(); }
  bool has(const K& key) const { return entries_.contains(key); }

  // Null when absent. The pointer lasts until the collection next changes.
  const V* find(const K& key) const { return entries_.find(key); }
  V get(const K& key) const {
    const V* value = find(key);
    return value ? *value : V{};
  }

  auto begin() const { return entries_.begin(); }
  auto end() const { return entries_.end(); }

  // An empty collection with no table that is about to take `entries` takes one table for them all; it
  // changes nothing else and publishes nothing. An ordered one has no table to take.
  void reserve(U32 entries) {
    if constexpr (!mode.ordered) entries_.reserve(entries);
  }

  // Ordered collections only: the entries whose key is not below `key`.
  auto from(const K& key) const { return entries_.from(key); }

 protected:
  using Storage = std::conditional_t<mode.ordered, OrderedMap<K, V>, HashMap2018<K, V, KeyOf>>;
  using Entry = Storage::Entry;

  void restore(const K& key, const V& value) {
    const auto [entry, added] = entries_.tryEmplace(key, value);
    if (!added) Storage::valueIs(*entry, value);
  }

  // A map whose values hold their keys keeps them there alone.
  static constexpr bool valuesHoldKeys = !mode.ordered && !std::is_void_v<KeyOf>;

  // The key of what takeAll took: an entry, its key first, or the value of a map whose values hold their
  // keys.
  template <class Taken>
  static const K& keyOfTaken(const Taken& taken) {
    if constexpr (std::is_same_v<Taken, V>) {
      return Storage::keyOf(taken);
    } else {
      return taken.first;
    }
  }

  // Takes each entry with `takeOne(key)`, which keeps the storage's memory, publishes and returns what it
  // took (see keyOfTaken). If a handler throws, every entry taken is put back with `putBack(taken)` before
  // any is published again, last taken first: a hashed entry then takes the slot that it left, and so its
  // place in a walk.
  template <class Take, class PutBack>
  void takeAll(const Pilko::Node& node, Take takeOne, PutBack putBack) {
    const Ptr<const Pilko::Node> keep(&node);
    std::vector<typename std::invoke_result_t<Take, const K&>::value_type> taken;
    taken.reserve(entries_.size());  // a large collection is not copied again each time that the list doubles
    try {
      for (const auto& entry : entries_) {
        if (auto one = takeOne(entry.first)) taken.push_back(std::move(*one));
      }
    } catch (...) {
      for (auto one = taken.rbegin(); one != taken.rend(); ++one) putBack(*one);
      entries_.releaseIfEmpty();
      for (auto one = taken.rbegin(); one != taken.rend(); ++one)
        this->publishPutBack(node, keyOfTaken(*one));
      throw;
    }
    entries_.releaseIfEmpty();
  }

  Storage entries_;
};

template <class K, class V, Mode mode, class KeyOf = void>
class Map : public Collection<K, V, mode, KeyOf> {
  using Storage = Collection<K, V, mode, KeyOf>::Storage;

 public:
  void is(const Pilko::Node& node, const K& key, const V& value) {
    const auto [entry, added] = this->entries_.tryEmplace(key, value);
    if (added) return published(node, key);
    change(node, *entry, value);
  }

  V del(const Pilko::Node& node, const K& key) {
    auto entry = take(node, key);
    return entry ? std::move(entry->second) : V{};
  }

  // What is kept for a put-back is a copy of each entry, or of each value where the values hold their keys.
  void delAll(const Pilko::Node& node) {
    if (!this->watched()) return this->entries_.clear();
    if constexpr (Collection<K, V, mode, KeyOf>::valuesHoldKeys) {
      this->takeAll(
          node,
          [&](const K& key) -> std::optional<V> {
            auto entry = take(node, key, /*keepMemory=*/true);
            if (!entry) return std::nullopt;
            return std::move(entry->second);
          },
          [this](const V& value) { this->restore(Storage::keyOf(value), value); });
    } else {
      this->takeAll(
          node, [&](const K& key) { return take(node, key, /*keepMemory=*/true); },
          [this](const Entry& entry) { this->restore(entry.first, entry.second); });
    }
  }

  // Counters wrap at the width of V; one that reaches 0 stays.
  V inc(const Pilko::Node& node, const K& key, U64 amount) { return count(node, key, amount); }
  V dec(const Pilko::Node& node, const K& key, U64 amount) { return count(node, key, -amount); }

 private:
  using Entry = Collection<K, V, mode, KeyOf>::Entry;

  // A key that has just been added.
  void published(const Pilko::Node& node, const K& key) {
    this->publish(node, key, [this](const K& added) { this->entries_.erase(added); });
  }

  std::optional<Entry> take(const Pilko::Node& node, const K& key, bool keepMemory = false) {
    auto entry = this->entries_.take(key, keepMemory);
    if (entry)
      this->publish(node, entry->first, [&](const K&) { this->restore(entry->first, entry->second); });
    return entry;
  }

  template <class Stored>
  void change(const Pilko::Node& node, Stored& entry, const V& value) {
    if (Storage::valueOf(entry) == value) return;
    const V old = Storage::valueOf(entry);  // outlives the publication
    Storage::valueIs(entry, value);
    this->publish(node, Storage::keyOf(entry), [&](const K& key) { this->restore(key, old); });
  }

  V count(const Pilko::Node& node, const K& key, U64 amount) {
    const auto [entry, added] = this->entries_.tryEmplace(key, V{});
    const V value = static_cast<V>(Storage::valueOf(*entry) + amount);
    if (!added) {
      change(node, *entry, value);
      return value;
    }
    Storage::valueOf(*entry) = value;
    published(node, key);
    return value;
  }
};

// What a collection that is keyed by a field of its values reads that field from.
template <class T>
const T& keyHolder(const T& value, const char*) {
  return value;
}
template <class T>
const T& keyHolder(const Ptr<T>& node, const char* attribute) {
  if (!node) raise<NullArgumentError>("null argument for attribute ", attribute);
  return *node;
}

// Its key is a field of the value, so it has no setter that takes one. A value keeps the only copy of its
// key, which `KeyOf` reads there; a node's key stays beside it, where a search need not visit the node.
template <class K, class V, Mode mode, class KeyOf = void>
class KeyedMap : public Map<K, V, mode, std::conditional_t<Pilko::isPtr<V>, void, KeyOf>> {};

template <class K, Mode mode>
class Set : public Map<K, bool, mode> {
  using Entries = decltype(std::declval<Map<K, bool, mode>>().begin());

 public:
  struct Iterator : Entries {
    K operator*() const { return Entries::operator*().first; }
  };

  Iterator begin() const { return {Map<K, bool, mode>::begin()}; }

  void add(const Pilko::Node& node, const K& key) { this->is(node, key, true); }
};

// Changes are published with the element's position.
template <class T, Mode mode>
class Queue : public Publisher<U32, mode> {
 public:
  bool empty() const { return elements_.empty(); }
  U32 size() const { return elements_.size(); }
  bool has(U32 position) const { return elements_.has(position); }
  T get(U32 position) const { return has(position) ? elements_.at(position) : T{}; }
  T front() const { return get(elements_.frontPosition()); }
  T back() const { return get(elements_.endPosition() - 1); }
  U32 frontPosition() const { return elements_.frontPosition(); }
  U32 endPosition() const { return elements_.endPosition(); }

  // Takes an element out of turn. Those before it move up one place, and each place that changes is
  // published.
  T take(const Pilko::Node& node, U32 position) {
    if (!has(position)) return T{};
    const U32 front = elements_.frontPosition();
    T element = elements_.take(position);
    if (!this->watched()) return element;
    const Ptr<const Pilko::Node> keep(&node);
    U32 published = front;
    try {
      for (; published != position + 1; ++published) this->publish(node, published);
    } catch (...) {
      if (has(position) || frontPosition() == position + 1) elements_.putBack(position, std::move(element));
      for (U32 changed = front; changed != published + 1; ++changed) this->publishPutBack(node, changed);
      throw;
    }
    return element;
  }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

  void enq(const Pilko::Node& node, T element) {
    this->publish(node, elements_.enq(std::move(element)),
                  [&](U32 position) { dropRefused(node, position); });
  }

  T deq(const Pilko::Node& node) {
    if (empty()) return T{};
    const U32 position = elements_.frontPosition();
    T element = elements_.deq();
    this->publish(node, position, [&](U32) { requeueRefused(node, position, element); });
    return element;
  }

  // A deq that the subscriptions of `remover` do not hear: for a reactor that drains the queue from its own
  // handler, which has nothing to do for a removal.
  T deqUnheardBy(const Pilko::Node& node, const Reactor& remover)
    requires(!mode.silent)
  {
    if (empty()) return T{};
    const U32 position = elements_.frontPosition();
    T element = elements_.deq();
    this->publishUnheardBy(node, position, [&](U32) { requeueRefused(node, position, element); }, remover);
    return element;
  }

  void delAll(const Pilko::Node& node) {
    if (!this->watched()) return elements_.clear();
    const Ptr<const Pilko::Node> keep(&node);
    std::vector<T> taken;
    try {
      while (!empty()) taken.push_back(deq(node));
    } catch (...) {
      const U32 count = taken.size();
      for (; !taken.empty(); taken.pop_back()) elements_.requeue(std::move(taken.back()));
      const U32 front = frontPosition();
      for (U32 position = front + count; position-- != front;) this->publishPutBack(node, position);
      throw;
    }
  }

 private:
  // A handler may have dequeued the element meanwhile, or queued others behind it: then those before it move
  // up one place, as in a take.
  void dropRefused(const Pilko::Node& node, U32 position) {
    if (!has(position)) return;
    if (position + 1 == endPosition()) return elements_.dropBack();
    const U32 front = frontPosition();
    elements_.take(position);
    for (U32 moved = front; moved != position; ++moved) this->publishPutBack(node, moved);
  }

  // A handler may have dequeued others meanwhile: the element is then the front again, at another position.
  void requeueRefused(const Pilko::Node& node, U32 position, const T& element) {
    const bool inPlace = frontPosition() == position + 1;
    elements_.requeue(element);
    if (!inPlace) this->publishPutBack(node, frontPosition());
  }

  Pilko::RQueue<T> elements_;
};

template <class T, U32 n, Mode mode>
class Array : public Publisher<U32, mode> {
 public:
  static constexpr U32 size() { return n; }
  const T& get(U32 index) const { return elements_[checked(index)]; }

  auto begin() const { return elements_.begin(); }
  auto end() const { return elements_.end(); }

  void is(const Pilko::Node& node, U32 index, T value) {
    if (get(index) == value) return;
    std::swap(elements_[index], value);
    this->publish(node, index, [&](U32) { std::swap(elements_[index], value); });
  }

 private:
  static U32 checked(U32 index) {
    if (index >= n) raise<RangeError>("index ", index, " >= ", n, " not allowed");
    return index;
  }

  std::array<T, n> elements_{};
};

}  // namespace Zel
