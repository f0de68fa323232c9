#include <gmock/gmock.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <functional>
#include <map>
#include <random>

#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "platform/shadow/SlotFile.h"
#include "platform/shadow/Stored.h"
#include "platform/shadow/TableManager.h"
#include "sim/TemporaryDirectory.h"

namespace {

using Quillix::Fapmask;
using ShadowLib::ManagedEmTable;
using Bytes = ManagedEmTable::Bytes;

constexpr U32 keyBytes = 3;
constexpr U32 resultBytes = 11;
constexpr Fapmask all = Fapmask::allFaps();

struct Sizes : ShadowLib::TableHelper {
  explicit Sizes(U32 numEntries, U32 keyLength = keyBytes)
      : TableHelper(numEntries, keyLength, resultBytes) {}
};

Bytes filled(U8 byte) {
  Bytes bytes;
  bytes.fill(byte);
  return bytes;
}

bool put(ManagedEmTable& table, const Fapmask& faps, U8 key, U8 result) {
  return table.put(faps, filled(key).data(), filled(result).data());
}

// The byte that the result is made of: 0 if there is none, -1 if it is torn.
int get(const ManagedEmTable& table, Quillix::FapId fap, U8 key) {
  Bytes result{};
  table.get(fap, filled(key).data(), result.data());
  return std::count(result.begin(), result.begin() + resultBytes, result[0]) == resultBytes ? result[0] : -1;
}

class ShadowRegion : public testing::Test {
 protected:
  ShadowRegion() {
    chunk->fill(0, 0xa5, chunk->size());
    restart();
  }

  void restart() {
    manager = ShadowLib::tableManagerFactory();
    manager->setTolvane(chunk, 200, 60000);
  }
  Ptr<ManagedEmTable> open(const char* name, U32 numEntries, U32 keyLength = keyBytes) {
    return Pilko::dynamicCast<ManagedEmTable>(
        manager->manageEmShadow(name, Zel::create<Sizes>(numEntries, keyLength)));
  }

  Sim::TemporaryDirectory path;
  Ptr<Tolvane::StateDirectory> directory = Tolvane::stateDirectoryFactory(path.path());
  Ptr<Tolvane::TolvaneChunk> chunk = Tolvane::tolvaneChunkFactory("chunk", 1 << 16);
  Ptr<ShadowLib::TableManager> manager;
};

TEST_F(ShadowRegion, AgreesWithAPlainMapOverChangesAndRestarts) {
  constexpr U8 keys = 12;
  const Fapmask scopes[] = {all, {0}, {1}, {2}, {0, 1}, {1, 2}, all - Fapmask{1}};
  const U8 faps[] = {0, 1, 2, 100};
  std::map<std::pair<U8, U8>, int> model;
  std::mt19937 random(1);
  auto table = open("t", 16);
  int refused = 0;

  for (int step = 0; step < 5000; ++step) {
    const Fapmask& scope = scopes[random() % std::size(scopes)];
    const U8 key = random() % keys, result = random() % 4;
    bool done = true;
    if (result == 0 && step % 2) {
      table->remove(scope, filled(key).data());
    } else if (result == 0) {
      // As a caller that asks first which FAPs hold the key.
      const auto found = table->find(filled(key).data());
      ASSERT_EQ(found.faps, table->faps(filled(key).data()));
      table->remove(found, scope, filled(key).data());
    } else if (!put(*table, scope, key, result)) {
      ASSERT_TRUE(table->full());
      done = false;
      ++refused;
    }
    for (const U8 fap : faps) {
      if (done && scope.fapId(fap)) model[{key, fap}] = result;
    }
    if (step % 97 == 0) {
      restart();
      table = open("t", 16);
    }
    for (const auto& [where, expected] : model) {
      ASSERT_EQ(get(*table, where.second, where.first), expected) << "step " << step;
    }
  }
  EXPECT_GT(refused, 0);

  for (U8 key = 0; key < keys; ++key) table->remove(all, filled(key).data());
  EXPECT_EQ(table->size(), 0u);
}

// What the state directory's hook is told of the stores to one file, which a test that kills the process at
// a store counts on: every byte of the file that changes lies in one of them.
class Told {
 public:
  Told(Tolvane::StateDirectory& directory, std::string file, std::span<const U8> bytes)
      : bytes_(bytes), before_(bytes.begin(), bytes.end()) {
    directory.onStoreIs([this, file = std::move(file)](std::string_view name, U64 offset, U64 length) {
      EXPECT_EQ(name, file);
      stores_.emplace_back(offset, length);
    });
  }

  void expectEveryChangeTold(const auto& when) {
    for (U64 at = 0; at < bytes_.size(); ++at) {
      if (bytes_[at] == before_[at]) continue;
      ASSERT_TRUE(std::ranges::any_of(stores_, [at](auto store) { return at - store.first < store.second; }))
          << "byte " << at << " changed untold at " << when;
    }
    std::ranges::copy(bytes_, before_.begin());
    stores_.clear();
  }

 private:
  std::span<const U8> bytes_;
  std::vector<U8> before_;
  std::vector<std::pair<U64, U64>> stores_;
};

// Over changes, overlaps, clears and tables laid out anew.
TEST_F(ShadowRegion, TellsTheDirectoryOfEveryStore) {
  Told told(*directory, "chunk-chunk", std::as_const(*chunk).bytes(0, chunk->size()));
  const Fapmask scopes[] = {all, {0}, {1}, {0, 1}, all - Fapmask{1}};
  std::mt19937 random(1);
  Ptr<ManagedEmTable> tables[2];
  for (int step = 0; step < 2000 && !HasFailure(); ++step) {
    // Each restart gives the first table other sizes now and then: both are laid out anew, and carried.
    if (step % 37 == 0) {
      restart();
      tables[0] = open("t", step % 111 == 0 ? 12 : 16);
      tables[1] = open("u", 8);
    }
    ManagedEmTable& table = *tables[random() % 2];
    const Fapmask& scope = scopes[random() % std::size(scopes)];
    const U8 key = random() % 20, result = random() % 4;
    if (step % 211 == 0) {
      table.clear();
    } else if (result == 0) {
      table.remove(scope, filled(key).data());
    } else {
      put(table, scope, key, result);
    }
    told.expectEveryChangeTold(step);
  }
}

// And a file of slots, from its making to its emptying.
TEST(SlotFile, TellsTheDirectoryOfEveryStore) {
  struct Slot {
    U32 taken;
    std::array<U8, 12> key;
  };
  constexpr U32 slots = 1000;
  const Sim::TemporaryDirectory path;
  const auto directory = Tolvane::stateDirectoryFactory(path.path());
  // The file as its maker will find it: new, and so all zeros.
  const Tolvane::SharedMapping mapping(*directory, "slots", 4096 + slots * sizeof(Slot),
                                       Tolvane::SharedMapping::Access::peer);
  Told told(*directory, "slots", mapping.bytes());
  ShadowLib::SlotFile<Slot> file(*directory, "slots", 0x54534c31, slots);
  told.expectEveryChangeTold("the making");
  for (U8 n = 0; n < 200; ++n) {
    Slot& slot = file.at(file.use());
    const std::array<U8, 12> key{n, 1, 2};
    file.copy(&slot.key, &key, sizeof key);
    file.store(&slot.taken, U32{1});
    if (n % 3 == 0) file.store(&slot.taken, U32{0});
  }
  told.expectEveryChangeTold("the use");
  file.empty(/*keep=*/10);
  told.expectEveryChangeTold("the emptying");
  EXPECT_EQ(file.used(), 0u);
}

// Keys of every length that differ in one byte alone are told apart, by a table that is filled, restarted and
// emptied; what lies past a key is no part of it.
TEST_F(ShadowRegion, TellsKeysOfAnyLengthApartByEveryByte) {
  for (U32 length = 1; length <= sizeof(Bytes); ++length) {
    SCOPED_TRACE(length);
    chunk->fill(0, 0xa5, chunk->size());
    restart();
    // Key 0 is all zeros; key n + 1 differs from it in byte n.
    const auto keyOf = [length](U32 n, U8 past) {
      Bytes key = filled(past);
      std::fill_n(key.begin(), length, 0);
      if (n > 0) key[n - 1] = 0x80;
      return key;
    };
    auto table = open("t", length + 1, length);
    for (U32 n = 0; n <= length; ++n)
      ASSERT_TRUE(table->put(all, keyOf(n, 1).data(), filled(U8(n + 1)).data()));
    restart();
    table = open("t", length + 1, length);
    for (U32 n = 0; n <= length; ++n) {
      Bytes result{};
      ASSERT_TRUE(table->get(0, keyOf(n, 2).data(), result.data())) << n;
      EXPECT_EQ(result[0], n + 1);
    }
    for (U32 n = 0; n <= length; ++n) {
      const auto found = table->find(keyOf(n, 3).data());
      EXPECT_EQ(found.faps, all) << n;
      table->remove(found, all, keyOf(n, 4).data());
      EXPECT_EQ(table->size(), length - n);
    }
  }
}

TEST_F(ShadowRegion, AFullTableTakesWhatNeedsNoNewPlace) {
  const auto table = open("t", 2);
  ASSERT_TRUE(put(*table, all, 1, 1) && put(*table, {3}, 2, 1));
  EXPECT_TRUE(table->full());

  EXPECT_FALSE(put(*table, all, 3, 1));
  EXPECT_FALSE(put(*table, {4}, 2, 1));
  EXPECT_FALSE(put(*table, {3}, 1, 2)) << "the other FAPs keep the old result";
  EXPECT_TRUE(put(*table, {3}, 1, 1));
  EXPECT_TRUE(put(*table, all, 1, 2));
  EXPECT_TRUE(put(*table, all, 2, 2));

  EXPECT_TRUE(open("none", 0)->full());
  EXPECT_FALSE(put(*open("none", 0), all, 1, 1));
}

TEST_F(ShadowRegion, RunsOutOfScopeCodesAsOutOfRoom) {
  const auto table = open("t", 1000);
  const auto scope = [](U32 n) { return Fapmask{n % 64, 64 + n / 64}; };
  U32 taken = 0;
  while (put(*table, scope(taken), taken, 1) && put(*table, scope(taken + 1000), taken, 1)) ++taken;
  EXPECT_TRUE(table->full());
  EXPECT_LT(table->size(), 1000u);

  table->remove(all, filled(0).data());
  EXPECT_TRUE(put(*table, {1, 2, 3}, 0, 1));
}

// A table of other sizes takes the entries of its name that it has room for, and so do the tables behind it,
// which it moves. The one that it has no room for is dropped with a trace, and listed for whoever withdraws
// it from the chips.
TEST_F(ShadowRegion, FindsTablesByNameAndCarriesTheEntriesOfThoseOfOtherSizes) {
  for (const char* name : {"a", "b", "c"}) put(*open(name, 4), all, 1, name[0]);
  open("b", 4)->clear();
  put(*open("b", 4), all, 2, 'b');
  put(*open("b", 4), {3}, 3, 'b');

  restart();
  EXPECT_EQ(get(*open("c", 4), 0, 1), 'c');
  EXPECT_EQ(get(*open("b", 4), 0, 1), 0);
  EXPECT_EQ(get(*open("b", 4), 3, 3), 'b');
  EXPECT_DEATH(open("b", 8), "cannot change its size");

  for (const U32 bEntries : {8, 1}) {
    SCOPED_TRACE(bEntries);
    restart();
    const Zel::Capture capture;
    Zel::traceSettingIs("ShadowLib/0");
    const auto a = open("a", 4);
    const auto b = open("b", bEntries);
    const auto c = open("c", 4);
    Zel::traceSettingIs("");
    EXPECT_EQ(get(*a, 0, 1), 'a');
    EXPECT_EQ(get(*b, 0, 2), 'b');
    EXPECT_EQ(get(*c, 0, 1), 'c');
    EXPECT_EQ(get(*b, 3, 3), bEntries == 8 ? 'b' : 0);
    std::vector<Pilko::String> expected{
        "table b was stored with other sizes; it and those behind it are laid out anew, with the entries "
        "that "
        "they can hold"};
    if (bEntries == 1) {
      expected.push_back(
          "table b cannot hold the entry of key 030303 on FAPs {3} that it held before; it is dropped");
      ASSERT_EQ(b->dropped().size(), 1u);
      EXPECT_EQ(b->dropped()[0].fapmask, Fapmask{3});
      EXPECT_EQ(b->dropped()[0].key, (Bytes{3, 3, 3}));
    }
    EXPECT_EQ(capture.traces(), expected);
    EXPECT_THAT(c->dropped(), testing::IsEmpty());
  }
  EXPECT_DEATH(open("d", 4000), "no room for the table d");
}

// Damage as a stray write or a flipped bit leaves it. What it hits is dropped from the region with one trace
// line, and the next process finds the rest as it was.
TEST_F(ShadowRegion, DamageCostsWhatItHitsAndNoMore) {
  using Header = ManagedEmTable::Header;
  using Code = ShadowLib::ScopeCodes::Code;
  const auto setHeader = [](auto field, auto value) {
    return [=](const ManagedEmTable& table) {
      std::memcpy(table.storedHeader().data() + field, &value, sizeof value);
    };
  };
  const auto setCode = [](U32 slot, Code code) {
    return [=](const ManagedEmTable& table) { ShadowLib::commit(table.storedSlot(slot).data(), code); };
  };
  const auto replaceWith = [](const ManagedEmTable::Entry& entry) {
    return [=](const ManagedEmTable& table) {
      std::memcpy(table.storedHeader().data() + offsetof(Header, replacement), &entry, sizeof entry);
      ShadowLib::commit<U32>(table.storedHeader().data() + offsetof(Header, replacing), 1);
    };
  };
  // As a process stores them: zeros beyond the lengths.
  const auto padded = [](U32 length) {
    Bytes bytes{};
    std::fill_n(bytes.begin(), length, 9);
    return bytes;
  };
  const Bytes key9 = padded(keyBytes), result9 = padded(resultBytes);
  const struct {
    std::function<void(const ManagedEmTable&)> damage;
    std::vector<U8> keysLeft;
    const char* trace;
  } cases[] = {
      {setHeader(offsetof(Header, slotsUsed), ~U32{0}),
       {},
       "table a in local memory has a damaged header (4294967295 slots used, 0 replacing); it starts empty"},
      {setHeader(offsetof(Header, replacing), U32{7}),
       {},
       "table a in local memory has a damaged header (3 slots used, 7 replacing); it starts empty"},
      {setCode(1, 0xffff), {1, 3}, "table a in local memory has a damaged entry in slot 1; it is dropped"},
      {[](const ManagedEmTable& table) {
         std::ranges::copy(table.storedSlot(0), table.storedSlot(2).begin());
       },
       {1, 2},
       "table a in local memory has a damaged entry in slot 2; it is dropped"},
      {replaceWith({all, filled(9), filled(9)}),
       {1, 2, 3},
       "table a in local memory has a damaged entry being put in place; it is dropped"},
      {replaceWith({{}, key9, result9}),
       {1, 2, 3},
       "table a in local memory has a damaged entry being put in place; it is dropped"},
      {replaceWith({{4}, key9, result9}), {1, 2, 3, 9}, nullptr},
  };
  for (const auto& [damage, keysLeft, trace] : cases) {
    SCOPED_TRACE(trace ? trace : "sound");
    chunk->fill(0, 0xa5, chunk->size());
    restart();
    for (const char* name : {"a", "b"}) {
      const auto table = open(name, 8);
      for (U8 key = 1; key <= 3; ++key) put(*table, key == 2 ? Fapmask{0} : all, key, key);
    }
    damage(*open("a", 8));

    Zel::Capture capture;
    Zel::traceSettingIs("ShadowLib/0");
    restart();
    const auto table = open("a", 8);
    const auto other = open("b", 8);
    Zel::traceSettingIs("");
    EXPECT_EQ(capture.traces(), trace ? std::vector<Pilko::String>{trace} : std::vector<Pilko::String>{});

    std::vector<U8> found;
    for (U8 key = 1; key <= 9; ++key) {
      if (get(*table, key == 9 ? 4 : 0, key) == key) found.push_back(key);
    }
    EXPECT_EQ(found, keysLeft);
    EXPECT_EQ(table->size(), keysLeft.size());
    for (U8 key = 1; key <= 3; ++key) EXPECT_EQ(get(*other, 0, key), key);

    for (U8 key = 1; key <= 3; ++key) EXPECT_TRUE(put(*table, key == 2 ? Fapmask{0} : all, key, key));
    restart();
    EXPECT_EQ(get(*open("a", 8), 0, 3), 3) << "the damage is gone";
  }
}

// A label that no longer names its table and whose size leads past the room that is left costs its table and
// those behind it their entries.
TEST_F(ShadowRegion, ALabelThatLeadsPastTheRegionStartsItsTablesEmpty) {
  for (const char* name : {"a", "b", "c"}) put(*open(name, 4), all, 1, name[0]);
  using Label = ShadowLib::TableManager::Label;
  const U64 astray = 60000 - 2 * sizeof(Label);  // where the walk lands: no magic, and no room
  chunk->write(200 + offsetof(Label, areaBytes), &astray, sizeof astray);
  chunk->write(200 + offsetof(Label, name), "x", 1);

  Zel::Capture capture;
  Zel::traceSettingIs("ShadowLib/0");
  restart();
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(open(name, 4)->size(), 0u) << name;
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(),
              testing::ElementsAre(
                  "table a was stored with other sizes; it and those behind it are laid out anew, with "
                  "the entries that they can hold"));

  for (const char* name : {"a", "b", "c"}) put(*open(name, 4), all, 1, name[0]);
  restart();
  for (const char* name : {"a", "b", "c"}) EXPECT_EQ(get(*open(name, 4), 0, 1), name[0]) << name;
}

// What each FAP holds after the child's first `changes` rounds of changes.
struct Held {
  int key1Fap0, key1Fap3, key2;
};

Held heldAfter(U32 changes) {
  const U32 last = changes - 1, lastForAll = last % 3 ? last : last - 1;
  return {U8(lastForAll | 1), U8(last | 1), last % 2 ? U8(last) : 0};
}

// Key 1 is on every FAP at all times and key 2 comes and goes, by either remove. The child counts its rounds
// where the parent sees them, and the parent kills it at a different count each time: each FAP must then hold
// what it held before the round that the kill cut short, or after it.
TEST_F(ShadowRegion, AKillLeavesTheOldResultOrTheNew) {
  put(*open("t", 3), all, 1, 1);
  void* shared = mmap(nullptr, sizeof(U32), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  const std::atomic_ref changes(*static_cast<U32*>(shared));
  std::mt19937 random(1);
  for (int round = 0; round < 150; ++round) {
    changes.store(0);
    const pid_t child = fork();
    if (child == 0) {
      const auto table = open("t", 3);
      for (U32 n = 0;; ++n) {
        put(*table, n % 3 ? all : Fapmask{3}, 1, U8(n | 1));
        const Bytes key2 = filled(2);
        if (n % 2) {
          put(*table, all, 2, U8(n));
        } else if (n % 4) {
          table->remove(table->find(key2.data()), all, key2.data());
        } else {
          table->remove(all, key2.data());
        }
        changes.store(n + 1, std::memory_order_relaxed);
      }
    }
    const U32 killAt = 64 + random() % 1024;
    while (changes.load(std::memory_order_relaxed) < killAt) {
      ASSERT_EQ(waitpid(child, nullptr, WNOHANG), 0) << "the child died by itself";
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    restart();
    const auto table = open("t", 3);
    const U32 done = changes.load();
    const Held before = heldAfter(done), after = heldAfter(done + 1);
    const auto oneOf = [](int held, int old, int now) { return held == old || held == now; };
    ASSERT_TRUE(oneOf(get(*table, 0, 1), before.key1Fap0, after.key1Fap0)) << "round " << round;
    ASSERT_TRUE(oneOf(get(*table, 3, 1), before.key1Fap3, after.key1Fap3)) << "round " << round;
    ASSERT_TRUE(oneOf(get(*table, 0, 2), before.key2, after.key2)) << "round " << round;
  }
  munmap(shared, sizeof(U32));
}

}  // namespace
