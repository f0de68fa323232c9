// The ordered sibling of HashMap2018, with the same interface. A walk yields copies in ascending key order,
// and finds each next entry by key, so it survives any change of the map.
#pragma once

#include <map>
#include <optional>
#include <utility>

#include "base/pilko/Types.h"

namespace Zel {

template <class K, class V>
class OrderedMap {
 public:
  using Entry = std::pair<K, V>;

  // The parts of what tryEmplace() points at.
  static const K& keyOf(const std::pair<const K, V>& entry) { return entry.first; }
  static V& valueOf(std::pair<const K, V>& entry) { return entry.second; }
  static void valueIs(std::pair<const K, V>& entry, const V& value) { entry.second = value; }

  bool empty() const { return map_.empty(); }
  U32 size() const { return static_cast<U32>(map_.size()); }
  bool contains(const K& key) const { return map_.contains(key); }

  const V* find(const K& key) const {
    const auto found = map_.find(key);
    return found == map_.end() ? nullptr : &found->second;
  }
  V* find(const K& key) { return const_cast<V*>(std::as_const(*this).find(key)); }
  V& operator[](const K& key) { return map_[key]; }

  auto tryEmplace(const K& key, const V& value) { return map_.try_emplace(key, value); }
  template <class Make>
  std::pair<typename std::map<K, V>::iterator, bool> tryEmplaceWith(const K& key, Make make) {
    const auto at = map_.lower_bound(key);
    if (at != map_.end() && !(key < at->first)) return {at, false};
    return {map_.emplace_hint(at, key, make()), true};
  }

  // Its memory goes with each entry.
  std::optional<Entry> take(const K& key, bool /*keepMemory*/ = false) {
    auto node = map_.extract(key);
    if (!node) return std::nullopt;
    return Entry(std::move(node.key()), std::move(node.mapped()));
  }
  void releaseIfEmpty() {}
  bool erase(const K& key) { return take(key).has_value(); }
  void clear() { std::map<K, V>().swap(map_); }

  bool operator==(const OrderedMap&) const = default;

  // Also the range of the entries from here on.
  class Iterator {
   public:
    Entry operator*() const { return entry_; }
    void operator++() { load(map_->upper_bound(entry_.first)); }
    bool operator==(std::default_sentinel_t) const { return done_; }

    Iterator begin() const { return *this; }
    std::default_sentinel_t end() const { return {}; }

   private:
    friend OrderedMap;
    using Position = typename std::map<K, V>::const_iterator;

    Iterator(const std::map<K, V>& map, Position at) : map_(&map) { load(at); }
    void load(Position at) {
      done_ = at == map_->end();
      if (!done_) entry_ = *at;
    }

    const std::map<K, V>* map_;
    Entry entry_{};
    bool done_;
  };

  Iterator begin() const { return {map_, map_.begin()}; }
  std::default_sentinel_t end() const { return {}; }

  // The entries whose key is not below `key`.
  Iterator from(const K& key) const { return {map_, map_.lower_bound(key)}; }

 private:
  std::map<K, V> map_;
};

}  // namespace Zel
