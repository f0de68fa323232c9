/*
 * Checks the status tables that live in shared memory, where one writer fills a table and readers
 * in this or another process copy entries out by path. Most tests write through a collection, then
 * compare three things: what a fresh reader sees, which keys the watcher recorded, and the
 * process-wide counters. Others fork a child that reads or writes at the same time, to show that
 * no entry is seen half written. The last ones cover corrupt tables, full tables, and how a
 * collection and its control keep each other alive.
 */
#include <gmock/gmock.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <functional>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "models/PwxSharedMaps.h"
#include "sim/TemporaryDirectory.h"
#include "tests/Watcher.h"

namespace {

using namespace Hardware::VornTunnel;
using enum PwxAcErrorReason;
using testing::ElementsAre;
using testing::IsEmpty;
using ZelSharedMem::MountStatus;

Gondi::IntfEncap ac(U32 n) { return Gondi::IntfEncap(Qenet::IntfId("Pseudowire" + std::to_string(n))); }
PwxAcDirection key(U32 n) { return {ac(n), PwxDirectionType::pwxEgress}; }
PwxAcStatusInfo info(U32 n, PwxAcErrorReason reason = acProgrammingSuccess) { return {key(n), reason}; }

// Opens a new reader for each call, so the result shows what the table at this path holds now.
std::vector<PwxAcStatusInfo> entriesAt(const char* path) {
  return Drell::DrellReader<PwxAcStatusInfo>(path).entries();
}

// Returns the child's id to the parent and never returns in the child. The child leaves through
// _exit, which skips destructors and the rest of the test run, so it cannot remove the directory
// the parent still uses.
pid_t inAnotherProcess(const std::function<void()>& work) {
  const pid_t child = fork();
  if (child != 0) return child;
  // A child that waits for something that never comes is ended by the alarm signal, and then
  // counts as failed.
  alarm(/*seconds=*/60);
  work();
  _exit(EXIT_SUCCESS);
}

// True only for a normal exit with code 0. A child ended by a signal has another status, and the
// initial -1 makes a failed wait count as failure too.
bool succeeds(pid_t child) {
  int status = -1;
  waitpid(child, &status, 0);
  return status == 0;
}

struct SharedMap : testing::Test {
  SharedMap() {
    // The counters belong to the process and outlast a test, so each test starts them at zero.
    for (const char* name : {"statusIs", "statusDel", "statusNotify"}) Stats::counter(name) = 0;
  }

  // Writes, removals and notifications.
  static std::vector<U64> counts() {
    return {Stats::counter("statusIs"), Stats::counter("statusDel"), Stats::counter("statusNotify")};
  }

  // The order of these members matters: the collection needs the state directory, and destruction
  // runs backwards, from the watcher to the temporary directory.
  const Sim::TemporaryDirectory temporary;
  Ptr<Tolvane::StateDirectory> directory = Tolvane::stateDirectoryFactory(temporary.path());
  Ptr<PwxAcStatusColl> coll = pwxAcStatusCollFactory("pwx");
  Ptr<Watcher<PwxAcDirection>> watcher = watcherOf(coll->status());
};

TEST_F(SharedMap, PublishesAndCountsEveryWriteAndEveryRealRemoval) {
  coll->statusIs(info(1));
  coll->statusIs(info(1));
  coll->statusIs(info(2));
  // Removing an absent key gives back a default entry. It adds to the removal counter, as the 1
  // below shows, but notifies nobody.
  EXPECT_EQ(coll->statusDel(key(3)), PwxAcStatusInfo());
  EXPECT_THAT(counts(), ElementsAre(3, 1, 3));
  EXPECT_EQ(coll->statusDel(key(1)), info(1));
  EXPECT_THAT(watcher->keys, ElementsAre(key(1), key(1), key(2), key(1)));

  watcher = nullptr;
  coll->statusIs(info(3));
  coll->statusDelAll();
  EXPECT_EQ(coll->statusCount(), 0u);
  // Since the last check there was one more write and three removals: key 1, then keys 2 and 3
  // together. Each of these four also counts as a notification, with or without a watcher.
  EXPECT_THAT(counts(), ElementsAre(4, 4, 7));
}

TEST_F(SharedMap, ADirectWriteIsUnseenUntilItsCommit) {
  coll->statusIs(info(1));
  // The pointer leads to an entry that readers do not see yet; they keep getting the old one until
  // the commit.
  PwxAcStatusInfo* value = coll->status().writer().directWrite(key(1));
  value->hwErrorReasonIs(missingPortMap);
  EXPECT_THAT(entriesAt("/pwx/status"), ElementsAre(info(1)));
  coll->statusCommit(value);
  // For a key that is not there, the direct write starts from a default entry that already carries
  // the key.
  coll->statusCommit(coll->status().writer().directWrite(key(2)));
  EXPECT_THAT(entriesAt("/pwx/status"), ElementsAre(info(1, missingPortMap), info(2, acProgrammingNotReady)));
  EXPECT_THAT(watcher->keys, ElementsAre(key(1), key(1), key(2)));
  EXPECT_THAT(counts(), ElementsAre(3, 0, 3));
}

TEST_F(SharedMap, AnotherProcessSeesWritesAndRemovals) {
  const Drell::DrellReader<PwxAcStatusInfo> reader("/pwx/status");
  // The child reads until the table holds exactly the final entry, so it succeeds only if it sees
  // the overwrite as well as the removal.
  const pid_t child = inAnotherProcess([&] {
    while (reader.entries() != std::vector{info(2, missingConnMode)}) continue;
  });
  coll->statusIs(info(1));
  coll->statusIs(info(2));
  coll->statusIs(info(2, missingConnMode));
  coll->statusDel(key(1));
  EXPECT_TRUE(succeeds(child));
}

TEST_F(SharedMap, NoEntryIsTornEvenByAWriterThatIsKilled) {
  // The collection is dropped at once. This leaves a table for the reader to open and a path that
  // the child may take as its writer.
  pwxAcDestCliInfoCollFactory("cli");
  const Drell::DrellReader<PwxAcDestCliInfo> reader("/cli/acDestCliInfo");
  const pid_t writer = inAnotherProcess([] {
    const auto cli = pwxAcDestCliInfoCollFactory("cli");
    for (PwxAcDestCliInfo value(ac(1));; cli->acDestCliInfoIs(value)) {
      // Both numbers are equal in each entry written, so a reader that finds them different has
      // seen parts of two writes.
      value.hwFecIdIs(static_cast<U32>(value.hwFecId() + 1));
      value.globalOutLifIs(value.hwFecId());
    }
  });
  int torn = 0;
  for (U64 seen = 0; seen < 200'000;) {
    for (const auto& value : reader.entries()) {
      seen = value.hwFecId();
      torn += seen != value.globalOutLif().value();
    }
  }
  // The loop in the child has no end, so it is killed wherever it happens to be, perhaps in the
  // middle of a write.
  kill(writer, SIGKILL);
  EXPECT_FALSE(succeeds(writer));
  EXPECT_EQ(torn, 0);
  const PwxAcDestCliInfo last = reader.entries().at(0);
  EXPECT_EQ(last.hwFecId(), last.globalOutLif().value());

  // A new writer can take the path of the killed one, and it starts with an empty table.
  const auto restarted = pwxAcDestCliInfoCollFactory("cli");
  EXPECT_THAT(reader.entries(), IsEmpty());
}

// So wide that a reader is still copying an entry when the writer comes round to that copy again.
struct Wide {
  U32 id = 0;
  // Together with the id this makes an entry of 4096 bytes.
  U32 stamp[1023] = {};
  U32 key() const { return id; }
  void keyIs(U32 key) { id = key; }
};

TEST_F(SharedMap, NoEntryIsTornHoweverWideAndHoweverFastItChanges) {
  Drell::DrellWriter<U32, Wide> writer("wide");
  // Entry 0 has to exist before the child starts, since the loop below reads it without asking
  // whether there is one.
  writer.write({});
  const Drell::DrellReader<Wide> reader("wide");
  const pid_t child = inAnotherProcess([&] {
    for (U32 n = 1;; ++n) {
      std::ranges::fill(writer.directWrite(0)->stamp, n);
      writer.directCommit();
    }
  });
  int torn = 0;
  // The second condition keeps the loop going until the writer has made 1000 changes, so the reads
  // cannot all happen before it starts.
  for (U32 reads = 0, seen = 0; reads < 100'000 || seen < 1000; ++reads) {
    const Wide value = reader.entries().at(0);
    seen = value.stamp[0];
    torn += std::ranges::count(value.stamp, seen) != std::ssize(value.stamp);
  }
  kill(child, SIGKILL);
  EXPECT_FALSE(succeeds(child));
  EXPECT_EQ(torn, 0);
}

TEST_F(SharedMap, AFullTableRefusesOnlyNewKeys) {
  for (U32 n = 0; n < 32768; ++n) coll->statusIs(info(n));
  EXPECT_THAT([&] { coll->statusIs(info(40000)); },
              testing::ThrowsMessage<Drell::TableFullException>(
                  "Drell table full (occupancy:32768 tableSize:32768) /pwx/status"));
  // The refused write is counted as a write but not as a notification.
  EXPECT_THAT(counts(), ElementsAre(32769, 0, 32768));
  EXPECT_EQ(watcher->keys.size(), 32768u);
  coll->statusIs(info(5, missingPortMap));
  // This makes room for one entry, so the key refused above fits now.
  coll->statusDel(key(6));
  coll->statusIs(info(40000));
  EXPECT_EQ(coll->status(key(40000)), info(40000));
}

TEST_F(SharedMap, CorruptionEndsAWalkQuietlyAndAChangeFatally) {
  coll->statusIs(info(1));
  // Overwrites the first four bytes of the table's file; the temporary stream writes them out when
  // the statement ends.
  std::fstream(directory->pathOf("/pwx/status")) << "junk";
  EXPECT_DEATH(coll->statusIs(info(2)), "/pwx/status is corrupt.*in no man's land");
  EXPECT_DEATH(coll->statusDel(key(1)), "in no man's land");
  const Zel::Capture capture;
  coll->statusDelAll();
  EXPECT_THAT(capture.logs(), ElementsAre("DRELL_CORRUPTION_DETECTED"));
  // The walk stopped before it removed anything.
  EXPECT_EQ(coll->statusCount(), 1u);
}

TEST_F(SharedMap, AnEntryWhoseKeyWasOverwrittenIsCorruption) {
  PwxAcStatusInfo* value = coll->status().writer().directWrite(key(1));
  value->keyIs(key(2));
  EXPECT_DEATH(coll->statusCommit(value), "in no man's land");
  value->keyIs(key(1));
  coll->statusCommit(value);
  // The pointer still reaches the entry after its commit, so this changes the key in the table
  // itself. Reading throws, while a commit ends the process.
  value->keyIs(key(2));
  EXPECT_THROW(coll->status(key(1)), Pilko::CorruptionDetectedException);
}

TEST_F(SharedMap, APathHasOneWriter) {
  EXPECT_DEATH(pwxAcStatusCollFactory("pwx"), "unable to initialize local DrellTemporary");
}

class Parent : public Zel::Entity {
  ZEL_TYPE(Parent)
  ZEL_CONSTRUCTOR(Parent) : Entity("agent") {}
};

TEST_F(SharedMap, FollowsItsParentAndTellsTheFirstControl) {
  const auto parent = Parent::ParentIs();
  // The first control is held by reference only, and the collection keeps it alive after another
  // one takes its place.
  const ZelDrell::CollectionControl& first = *coll->statusControl();
  coll->statusControlIs(Zel::create<ZelDrell::CollectionControl>());
  coll->statusIs(info(1));

  coll->handleParent(parent.get());
  EXPECT_THAT(entriesAt("/agent/pwx/status"), ElementsAre(info(1)));
  EXPECT_THAT(entriesAt("/pwx/status"), IsEmpty());
  EXPECT_EQ(first.mountStatus(), MountStatus::attached);
  coll->handleParent(nullptr);
  EXPECT_EQ(first.mountStatus(), MountStatus::detached);
  EXPECT_TRUE(first.quiesced());
  // The second control is never told about the parent.
  EXPECT_EQ(coll->statusControl()->mountStatus(), MountStatus::local);
}

TEST_F(SharedMap, AControlThatIsStillHeldKeepsTheCollectionAlive) {
  coll->statusIs(info(1));
  watcher = nullptr;
  Ptr<ZelDrell::CollectionControl> control = coll->statusControl();
  // From here only the control holds the collection, and the table stays readable.
  coll = nullptr;
  EXPECT_THAT(entriesAt("/pwx/status"), ElementsAre(info(1)));

  coll = Pilko::dynamicCast<PwxAcStatusColl>(control->entityRef());
  control = nullptr;
  EXPECT_EQ(ZelDrell::CollectionControl::fwkType().live, 1) << "the collection takes its first control back";
  coll->statusNotifyQuiesced(true);
  coll->statusDelAll();
  EXPECT_EQ(coll->statusCount(), 0u);
  // Neither the removal nor its notification is counted while the collection is quiesced without a
  // watcher. The new watcher below gets notifications again.
  EXPECT_THAT(counts(), ElementsAre(1, 0, 1)) << "nothing subscribes any more";
  watcher = watcherOf(coll->status());
  coll->statusIs(info(2));
  coll->statusDelAll();
  EXPECT_THAT(watcher->keys, ElementsAre(key(2), key(2)));
  // The watcher still exists but does not keep the collection alive, so collection and control
  // both go.
  coll = nullptr;
  EXPECT_EQ(PwxAcStatusColl::fwkType().live, 0);
  EXPECT_EQ(ZelDrell::CollectionControl::fwkType().live, 0);
}

TEST_F(SharedMap, AHostReachesItByName) {
  const char* type = "Hardware::VornTunnel::PwxAcStatusColl";
  EXPECT_THROW(Zel::construct(type, {"named", 1}), Zel::NewEntityArgumentsError);
  const Zel::Any named = Zel::construct(type, {"named"});
  named.set("status", {info(1)});
  EXPECT_EQ(named.get("status", {key(1)}).as<PwxAcStatusInfo>(), info(1));
  EXPECT_EQ(named.count("status"), 1u);
  named.del("status", {key(1)});
  EXPECT_FALSE(named.call("statusHas", {key(1)}).as<bool>());
  EXPECT_FALSE(named.get("statusControl").get("quiesced").as<bool>());
}

}  // namespace
