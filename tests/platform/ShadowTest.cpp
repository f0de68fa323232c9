#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <map>
#include <random>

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
  explicit Sizes(U32 numEntries) : TableHelper(numEntries, keyBytes, resultBytes) {}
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
  Ptr<ManagedEmTable> open(const char* name, U32 numEntries) {
    return Pilko::dynamicCast<ManagedEmTable>(manager->manageEmShadow(name, Zel::create<Sizes>(numEntries)));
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
    if (result == 0) {
      table->remove(scope, filled(key).data());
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

TEST_F(ShadowRegion, FindsTablesByNameUnlessTheirSizesChanged) {
  for (const char* name : {"a", "b", "c"}) put(*open(name, 4), all, 1, name[0]);
  open("b", 4)->clear();
  put(*open("b", 4), all, 2, 'b');

  restart();
  EXPECT_EQ(get(*open("c", 4), 0, 1), 'c');
  EXPECT_EQ(get(*open("b", 4), 0, 1), 0);
  EXPECT_EQ(get(*open("b", 4), 0, 2), 'b');
  EXPECT_DEATH(open("b", 8), "cannot change its size");

  restart();
  EXPECT_EQ(get(*open("a", 4), 0, 1), 'a');
  EXPECT_EQ(open("b", 8)->size(), 0u);
  EXPECT_EQ(open("c", 4)->size(), 0u);
  EXPECT_DEATH(open("d", 4000), "no room for the table d");
}

// Key 1 is on every FAP at all times, so a kill that loses or tears it shows. Key 2 comes and goes.
TEST_F(ShadowRegion, AKillLeavesTheOldResultOrTheNew) {
  put(*open("t", 3), all, 1, 1);
  for (int round = 0; round < 150; ++round) {
    int running[2];
    ASSERT_EQ(pipe(running), 0);
    const pid_t child = fork();
    if (child == 0) {
      const auto table = open("t", 3);
      close(running[1]);
      for (U8 n = 0;; ++n) {
        put(*table, n % 3 ? all : Fapmask{3}, 1, n | 1);
        n % 2 ? void(put(*table, all, 2, n)) : table->remove(all, filled(2).data());
      }
    }
    close(running[1]);
    char none;
    ASSERT_EQ(read(running[0], &none, 1), 0);
    close(running[0]);
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);

    restart();
    const auto table = open("t", 3);
    ASSERT_GT(get(*table, 0, 1), 0);
    ASSERT_GT(get(*table, 3, 1), 0);
    ASSERT_GE(get(*table, 0, 2), 0);
  }
}

}  // namespace
