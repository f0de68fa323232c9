// Lists the keys that a collection publishes.
#pragma once

#include <vector>

#include "base/zel/Reactor.h"
#include "base/zel/Type.h"

template <class Key>
class Watcher : public Zel::Reactor {
 public:
  explicit Watcher(const Zel::Signal<Key>& collection) {
    // Keys are appended and never merged, so one published twice stands twice, in order of
    // publication. The callback holds this watcher's address.
    watch(collection, [this](const Key& key) { keys.push_back(key); });
  }

  std::vector<Key> keys;
};

template <class Key>
Ptr<Watcher<Key>> watcherOf(const Zel::Signal<Key>& collection) {
  return Zel::create<Watcher<Key>>(collection);
}
