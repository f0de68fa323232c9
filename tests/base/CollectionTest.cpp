#include <gmock/gmock.h>

#include <atomic>
#include <cstddef>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <thread>

#include "base/pilko/RQueue.h"
#include "base/zel/HashMap2018.h"
#include "base/zel/Instances.h"
#include "base/zel/OrderedMap.h"

namespace {

template <class Map>
class MapTest : public testing::Test {};
using Maps = testing::Types<Zel::HashMap2018<U32, std::string>, Zel::OrderedMap<U32, std::string>>;
TYPED_TEST_SUITE(MapTest, Maps);

TYPED_TEST(MapTest, AgreesWithAStandardMapUnderChurn) {
  TypeParam map;
  std::map<U32, std::string> model;
  std::mt19937 random(1);
  for (int step = 0; step < 20000; ++step) {
    const U32 key = random() % (step < 10000 ? 600 : 3);
    const std::string value(30, char('a' + step % 26));
    if (step == 10000) {
      map.clear();
      model.clear();
    } else if (random() % 2) {
      ASSERT_EQ(map.tryEmplace(key, value).second, model.emplace(key, value).second);
    } else {
      ASSERT_EQ(map.erase(key), model.erase(key) == 1);
    }
    ASSERT_EQ(map.size(), model.size());
    if (step % 500) continue;
    std::map<U32, std::string> walked;
    for (const auto& entry : map) walked.insert(entry);
    ASSERT_EQ(walked, model);
    ASSERT_TRUE(TypeParam(map) == map);
  }
}

TYPED_TEST(MapTest, AWalkVisitsEachStayingEntryOnceWhateverItsBodyDoes) {
  TypeParam map;
  for (U32 key = 0; key < 8; ++key) map[key] = std::string(30, 'x');
  std::vector<U32> visited;
  for (const auto& [key, value] : map) {
    if (key >= 8) continue;
    map.erase(key);
    if (key == 2) map.erase(3);
    for (U32 more = 0; more < 50; ++more) map[100 + 50 * key + more] = value;
    visited.push_back(key);
  }
  EXPECT_THAT(visited, testing::ElementsAre(0, 1, 2, 4, 5, 6, 7));
}

struct Labelled {
  U32 key;
  std::string label;
  bool operator==(const Labelled&) const = default;
};
struct KeyOfLabelled {
  const U32& operator()(const Labelled& value) const { return value.key; }
};

// A map that empties, by its last removal or by clear(), and fills again takes its larger tables sooner, and
// still finds and walks exactly what a fresh map given the same changes since does: the order follows the
// changes alone.
TEST(HashMap2018, ARefillingAgreesWithAFreshMapGivenTheSameChanges) {
  using Map = Zel::HashMap2018<U32, std::string>;
  const auto walk = [](const Map& map) {
    std::vector<std::pair<U32, std::string>> walked;
    for (const auto& entry : map) walked.push_back(entry);
    return walked;
  };
  Map map;
  std::mt19937 random(2);
  for (const U32 entries : {3000u, 40u, 700u, 5000u, 1u, 2500u, 300u}) {
    Map fresh;
    for (U32 step = 0; step < 3 * entries; ++step) {
      const U32 key = random() % (2 * entries);
      if (step % 3 == 2) {
        ASSERT_EQ(map.erase(key), fresh.erase(key));
      } else {
        const std::string value(20, char('a' + step % 26));
        ASSERT_EQ(map.tryEmplace(key, value).second, fresh.tryEmplace(key, value).second);
      }
      ASSERT_EQ(map.size(), fresh.size());
    }
    ASSERT_EQ(walk(map), walk(fresh));
    if (entries % 2) {
      map.clear();
    } else {
      for (const auto& [key, value] : fresh) ASSERT_EQ(map.take(key), std::optional(std::pair(key, value)));
    }
    ASSERT_TRUE(map.empty());
    ASSERT_TRUE(walk(map).empty());
  }
}

// A map of short entries keeps its first in a table within itself, and moves to tables of its own and back as
// it fills and empties. Moved, copied or swapped, with or without that table, it keeps what it holds in the
// order of its slots. Numbers that are given out in turn and numbers far apart find their entries alike.
TEST(HashMap2018, AMapOfShortEntriesAgreesWithAStandardMapWhereverItsTableLies) {
  using Map = Zel::HashMap2018<U32, U32>;
  const auto walk = [](const Map& map) {
    std::vector<std::pair<U32, U32>> walked;
    for (const auto& entry : map) walked.push_back(entry);
    return walked;
  };
  Map map;
  std::map<U32, U32> model;
  std::mt19937 random(3);
  for (U32 step = 0; step < 30000; ++step) {
    const U32 span = step < 10000 ? 3 : step < 20000 ? 40 : 3000;
    const U32 key = step % 2 ? random() % span : (random() % span) << 12;
    if (random() % 2) {
      ASSERT_EQ(map.tryEmplace(key, step).second, model.emplace(key, step).second);
      ASSERT_EQ(*map.find(key), model[key]);
    } else {
      ASSERT_EQ(map.erase(key), model.erase(key) == 1);
    }
    if (step % 7 == 0) {
      const auto before = walk(map);
      Map moved(std::move(map));
      ASSERT_TRUE(map.empty());
      map = std::move(moved);
      ASSERT_EQ(walk(map), before);
    }
    if (step % 13 == 0) {
      Map other;
      other.tryEmplace(step, 1);
      const auto before = walk(map);
      Map copy = map;
      map = other;
      ASSERT_EQ(walk(other), walk(map));
      map = copy;
      ASSERT_EQ(walk(map), before);
    }
    ASSERT_EQ(map.size(), model.size());
    if (step % 100) continue;
    std::map<U32, U32> walked;
    for (const auto& entry : map) walked.insert(entry);
    ASSERT_EQ(walked, model);
  }
  map.clear();
  for (const U32 key : {5u, 3u, 9u}) map.tryEmplace(key, key);
  EXPECT_THAT(walk(map), testing::ElementsAre(std::pair(5u, 5u), std::pair(3u, 3u), std::pair(9u, 9u)));
}

// One whose values hold their keys keeps each key once, and takes, walks and copies as one that keeps both.
TEST(KeyedHashMap, AgreesWithAStandardMapUnderChurn) {
  Zel::HashMap2018<U32, Labelled, KeyOfLabelled> map;
  std::map<U32, Labelled> model;
  std::mt19937 random(1);
  for (int step = 0; step < 20000; ++step) {
    const U32 key = random() % 600;
    const Labelled value{key, std::string(30, char('a' + step % 26))};
    if (random() % 2) {
      ASSERT_EQ(map.tryEmplace(key, value).second, model.emplace(key, value).second);
    } else if (const auto taken = map.take(key)) {
      ASSERT_EQ(taken->first, key);
      ASSERT_EQ(taken->second, model.at(key));
      model.erase(key);
    } else {
      ASSERT_FALSE(model.contains(key));
    }
    ASSERT_EQ(map.size(), model.size());
    if (step % 500) continue;
    std::map<U32, Labelled> walked;
    for (const auto& entry : map) walked.insert(entry);
    ASSERT_EQ(walked, model);
    ASSERT_TRUE(decltype(map)(map) == map);
  }
}

// Keys long enough that maps hash them once for several; the longer are also stored once for them all. Their
// hash is known before the program runs, so the default key is the last hashed until another is.
template <size_t words>
struct LongKey {
  U64 words_[words];
  bool operator==(const LongKey&) const = default;
  auto operator<=>(const LongKey&) const = default;
  constexpr U64 hash() const { return Zel::hashOf(words_); }
};
using KeptKey = LongKey<3>;
using StoredKey = LongKey<8>;
using OddStoredKey = LongKey<9>;  // its last 16 bytes overlap the 16 before them when compared
static_assert(Zel::LastHashed<KeptKey>::kept && Zel::LastHashed<StoredKey>::kept);
static_assert(Zel::LastHashed<KeptKey>::defaultFirst && Zel::LastHashed<OddStoredKey>::defaultFirst);

template <class Key>
class LongKeyTest : public testing::Test {};
using LongKeys = testing::Types<KeptKey, StoredKey, OddStoredKey>;
TYPED_TEST_SUITE(LongKeyTest, LongKeys);

// Maps that share a key type, used in turn and each with its own keys, find, take and walk what each holds,
// and a copy or a cleared map leaves the other's keys as they were. Keys differ in their first and last
// words, and the default key, the first, is among them.
TYPED_TEST(LongKeyTest, MapsOfOneTypeUsedInTurnAgreeWithStandardMaps) {
  using Map = Zel::HashMap2018<TypeParam, U32>;
  Map maps[2];
  std::map<TypeParam, U32> models[2];
  std::mt19937 random(1);
  for (U32 step = 0; step < 20000; ++step) {
    const U32 n = random() % 2;
    TypeParam key{};
    if (step) {
      key.words_[0] = random() % 2;
      key.words_[1] = random() % 2 * 7;
      std::end(key.words_)[-1] = random() % 150;
    }
    if (step == 10000) {
      maps[n].clear();
      models[n].clear();
    } else if (random() % 2) {
      ASSERT_EQ(maps[n].tryEmplace(key, step).second, models[n].emplace(key, step).second);
    } else if (const auto taken = maps[n].take(key)) {
      ASSERT_EQ(taken->second, models[n].at(key));
      models[n].erase(key);
    } else {
      ASSERT_FALSE(models[n].contains(key));
    }
    for (const U32 other : {0u, 1u}) {
      const U32* found = maps[other].find(key);
      const auto modelled = models[other].find(key);
      ASSERT_EQ(found ? *found : ~0u, modelled == models[other].end() ? ~0u : modelled->second);
    }
    if (step % 500) continue;
    for (const U32 other : {0u, 1u}) {
      std::map<TypeParam, U32> walked;
      for (const auto& entry : Map(maps[other])) walked.insert(entry);
      ASSERT_EQ(walked, models[other]);
    }
  }
}

// A key that differs from the last hashed in any one byte is another key to the maps, wherever the byte lies
// among the pieces that the comparison takes.
TYPED_TEST(LongKeyTest, AKeyThatDiffersInAnyOneByteIsAnotherKey) {
  TypeParam base{};
  for (U64& word : base.words_) word = 0x0123456789abcdef;
  for (size_t byte = 0; byte < sizeof(TypeParam); ++byte) {
    TypeParam other = base;
    static_cast<unsigned char*>(static_cast<void*>(&other))[byte] ^= 0x10;
    Zel::HashMap2018<TypeParam, U32> map;
    ASSERT_TRUE(map.tryEmplace(base, 1).second);
    ASSERT_TRUE(map.tryEmplace(other, 2).second) << "byte " << byte;
    EXPECT_EQ(*map.find(base), 1u) << "byte " << byte;
    EXPECT_EQ(*map.find(other), 2u) << "byte " << byte;
  }
}

// A key with padding after its first field, where copies may differ.
template <size_t words>
struct PaddedKey {
  U32 kind;
  U64 words_[words];
  bool operator==(const PaddedKey&) const = default;
  U64 hash() const { return Zel::hashOf(kind, words_); }
};

// Two copies of a key that differ in their padding alone are one key, whether hashed once for several maps
// or also stored.
TEST(HashMap2018, CopiesOfAKeyThatDifferInPaddingAloneAreOneKey) {
  const auto check = []<class Key>(Key) {
    static_assert(Zel::LastHashed<Key>::kept && !std::has_unique_object_representations_v<Key>);
    Key zeroed;
    std::memset(static_cast<void*>(&zeroed), 0, sizeof(Key));
    zeroed.kind = 7;
    zeroed.words_[2] = 3;
    Key filled = zeroed;
    std::memset(static_cast<unsigned char*>(static_cast<void*>(&filled)) + sizeof(U32), 0xff,
                offsetof(Key, words_) - sizeof(U32));
    ASSERT_EQ(filled, zeroed);
    ASSERT_NE(std::memcmp(&zeroed, &filled, sizeof(Key)), 0);
    Zel::HashMap2018<Key, U32> map;
    ASSERT_TRUE(map.tryEmplace(zeroed, 5).second);
    EXPECT_FALSE(map.tryEmplace(filled, 6).second);
    ASSERT_TRUE(map.find(filled));
    EXPECT_EQ(*map.find(filled), 5u);
    EXPECT_EQ(map.take(filled)->second, 5u);
    EXPECT_TRUE(map.empty());
  };
  check(PaddedKey<3>{});  // hashed once
  check(PaddedKey<4>{});  // and stored
}

// A stored key that a map hands out stays where it is while other maps of its type grow, as the publication
// of a change needs.
TEST(HashMap2018, AStoredKeyHandedOutStaysWhileOtherMapsGrow) {
  using Map = Zel::HashMap2018<StoredKey, U32>;
  Map first, second;
  const StoredKey key{1, 2, 3};
  const StoredKey& held = Map::keyOf(*first.tryEmplace(key, 0).first);
  for (U64 n = 0; n < 5000; ++n) second[{n, n, n}] = 1;
  second.clear();
  EXPECT_EQ(held, key);
  EXPECT_EQ(Map::keyOf(*second.tryEmplace(key, 2).first), key);
  EXPECT_EQ(first.take(key), std::optional(std::pair(key, 0u)));
  EXPECT_EQ(*second.find(key), 2u);
}

// A store that empties and fills again grows at once toward what it held before, and every key, held by one
// map or by two, is found and stays where it was handed out, whatever the fillings' sizes.
TEST(HashMap2018, AStoreThatFillsAgainKeepsEveryKey) {
  using Map = Zel::HashMap2018<StoredKey, U32>;
  for (const U64 keys : {20000, 5000, 20000, 7, 3000, 100}) {
    Map map, other;
    std::vector<const StoredKey*> held;
    for (U64 n = 0; n < keys; ++n) {
      held.push_back(&Map::keyOf(*map.tryEmplace({n, keys, n}, U32(n)).first));
      if (n % 3 == 0) other[{n, keys, n}] = U32(n + 1);
    }
    for (U64 n = 0; n < keys; ++n) {
      const StoredKey key{n, keys, n};
      ASSERT_EQ(*held[n], key);
      ASSERT_EQ(*map.find(key), U32(n));
      ASSERT_EQ(other.find(key) ? *other.find(key) : 0, n % 3 == 0 ? U32(n + 1) : 0);
    }
    map.clear();
    for (U64 n = 0; n < keys; n += 3)
      ASSERT_EQ(Map::keyOf(*other.tryEmplace({n, keys, n}, 0).first), *held[n]);
  }
}

// A map that holds every key of the store adds the keys that it lacks without a look in the store; another
// map that then takes one of them, hashed anew, finds the one stored copy, also after the first map let some
// go and the store grew.
TEST(HashMap2018, AKeyThatOneMapHoldsIsStoredOnceWhenAnotherTakesIt) {
  using Map = Zel::HashMap2018<StoredKey, U32>;
  Map first, second;
  for (U64 n = 0; n < 1000; ++n) first[{n, 1, n}] = U32(n);
  for (U64 n = 0; n < 1000; n += 2) first.erase({n, 1, n});
  for (U64 n = 1000; n < 3000; ++n) first[{n, 1, n}] = U32(n);
  for (U64 n = 0; n < 3000; ++n) {
    const StoredKey key{n, 1, n};
    const StoredKey* held = n % 2 || n >= 1000 ? &Map::keyOf(*first.tryEmplace(key, 0).first) : nullptr;
    ASSERT_FALSE(first.contains({n, 2, n}));  // so that the key is not the last hashed
    const auto [stored, added] = second.tryEmplace(key, U32(n + 1));
    ASSERT_TRUE(added);
    ASSERT_EQ(Map::keyOf(*stored), key);
    if (held) {
      ASSERT_EQ(&Map::keyOf(*stored), held);
    }
  }
  first.clear();
  for (U64 n = 0; n < 3000; ++n)
    ASSERT_EQ(second.take({n, 1, n}), std::optional(std::pair(StoredKey{n, 1, n}, U32(n + 1))));
  EXPECT_TRUE(second.empty());
}

}  // namespace

// A long value of this type lies in the store, as its keys do.
using SharedKey = LongKey<9>;
ZEL_STORED_VALUE(SharedKey)

namespace {

// Maps whose values lie in the store, and a map keyed by the same values, change under churn as standard maps
// do: an entry that is given another value, or taken, leaves the entries and keys that share its value as
// they were.
TEST(HashMap2018, ValuesThatLieInTheStoreAgreeWithStandardMaps) {
  using Values = Zel::HashMap2018<U32, SharedKey>;
  using Keys = Zel::HashMap2018<SharedKey, U32>;
  static_assert(sizeof(Values::Stored) < sizeof(SharedKey));
  Values values[2];
  Keys keys;
  std::map<U32, SharedKey> models[2];
  std::map<SharedKey, U32> keyModel;
  std::mt19937 random(1);
  for (U32 step = 0; step < 20000; ++step) {
    const U32 n = random() % 2;
    const U32 key = random() % 60;
    const SharedKey value{random() % 2, 7, random() % 30};
    switch (step == 10000 ? 4 : random() % 4) {
      case 0: ASSERT_EQ(values[n].tryEmplace(key, value).second, models[n].emplace(key, value).second); break;
      case 1:
        if (const auto [entry, added] = values[n].tryEmplace(key, value); !added) {
          Values::valueIs(*entry, value);
        }
        models[n][key] = value;
        break;
      case 2:
        if (const auto taken = values[n].take(key)) {
          ASSERT_EQ(taken->second, models[n].at(key));
          models[n].erase(key);
        } else {
          ASSERT_FALSE(models[n].contains(key));
        }
        if (keys.erase(value)) {
          keyModel.erase(value);
        } else {
          ASSERT_TRUE(keys.tryEmplace(value, step).second);
          keyModel.emplace(value, step);
        }
        break;
      default: values[n].clear(); models[n].clear();
    }
    for (const U32 other : {0u, 1u}) {
      const SharedKey* found = values[other].find(key);
      const auto modelled = models[other].find(key);
      ASSERT_EQ(found != nullptr, modelled != models[other].end());
      if (found) {
        ASSERT_EQ(*found, modelled->second);
      }
    }
    const U32* number = keys.find(value);
    ASSERT_EQ(number ? *number : ~0u, keyModel.contains(value) ? keyModel.at(value) : ~0u);
    if (step % 500) continue;
    for (const U32 other : {0u, 1u}) {
      std::map<U32, SharedKey> walked;
      for (const auto& entry : Values(values[other])) walked.insert(entry);
      ASSERT_EQ(walked, models[other]);
    }
    std::map<SharedKey, U32> walked;
    for (const auto& entry : keys) walked.insert(entry);
    ASSERT_EQ(walked, keyModel);
  }
}

// Maps of one stored key type, each on a thread of its own.
TEST(HashMap2018, MapsOfOneStoredKeyTypeOnThreadsOfTheirOwnKeepTheirKeys) {
  Pilko::threadControl = true;
  std::vector<std::thread> threads;
  std::atomic<int> wrong = 0;
  for (U64 t = 0; t < 4; ++t) {
    threads.emplace_back([t, &wrong] {
      Zel::HashMap2018<StoredKey, U64> map;
      for (int round = 0; round < 20; ++round) {
        for (U64 n = 0; n < 500; ++n) map[{n % 7, n, t}] = n;
        for (U64 n = 0; n < 500; ++n) {
          const U64* found = map.find({n % 7, n, t});
          if (!found || *found != n) ++wrong;
        }
        for (const auto& [key, value] : map) {
          if (key.words_[2] != t || key.words_[1] != value) ++wrong;
        }
        map.clear();
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  Pilko::threadControl = false;
  EXPECT_EQ(wrong, 0);
}

TEST(RQueue, KeepsOrderAndPositionsAcrossGrowthAndTheWrap) {
  Pilko::RQueue<int> queue(0xfffffffd);
  for (int n = 0; n < 6; ++n) queue.enq(n);
  EXPECT_EQ(queue.deq(), 0);
  EXPECT_EQ(queue.enq(6), 3u);
  EXPECT_TRUE(queue.has(0xfffffffe) && queue.has(3) && !queue.has(4) && !queue.has(0xfffffffd));
  EXPECT_EQ(queue.at(0), 3);

  std::vector<int> walked;
  for (int n : queue) {
    walked.push_back(n);
    if (n == 1) queue.deq(), queue.deq(), queue.enq(7);
  }
  EXPECT_THAT(walked, testing::ElementsAre(1, 3, 4, 5, 6, 7));
  queue.clear();
  EXPECT_DEATH(queue.deq(), "!empty");
}

// Across the wrap: those before the one taken move up a place, those behind keep theirs.
TEST(RQueue, TakesAnElementOutOfTurn) {
  Pilko::RQueue<int> queue(0xfffffffe);
  const auto walked = [&] {
    std::vector<int> elements;
    for (const int n : queue) elements.push_back(n);
    return elements;
  };
  for (int n = 0; n < 5; ++n) queue.enq(n);
  EXPECT_EQ(queue.take(1), 3);
  EXPECT_EQ(queue.frontPosition(), 0xffffffff);
  EXPECT_THAT(walked(), testing::ElementsAre(0, 1, 2, 4));
  EXPECT_EQ(queue.at(2), 4);
  EXPECT_EQ(queue.take(queue.frontPosition()), 0);
  EXPECT_EQ(queue.take(2), 4);
  EXPECT_THAT(walked(), testing::ElementsAre(1, 2));
  EXPECT_DEATH(queue.take(0), "has\\(position\\)");
}

}  // namespace
