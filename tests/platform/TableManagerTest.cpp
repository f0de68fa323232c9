#include <gmock/gmock.h>

#include "platform/mdb/EedbEntryAllocSm.h"
#include "tests/support/RawCommands.h"

namespace {

using namespace Support;
using namespace VornMdb;
using Quillix::Fapmask;
using testing::IsEmpty;
using enum ManagedTableId;

// Two entries share each address, as two out-ACs do.
struct EntryCmd : ManagedTableSchanCmdlet {
  EntryCmd(const Sim::Agent& agent, const Fapmask& faps, ManagedTableId table, U32 index, U32 value)
      : ManagedTableSchanCmdlet(faps, agent.vornStatus, table), index(index), value(value) {}

  void fillMdbSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Hardware::Vorn::FapRevision& revision, U8 core,
                          U32& entryIndex, U32&) const override {
    rowWrite(index / 2, {value})(*buf, revision.chipType(), core);
    entryIndex = index;
  }

  U32 index, value;
};

class Mdb : public testing::Test {
 protected:
  Mdb() { agent.start(); }

  Ptr<EntryCmd> entry(const Fapmask& faps, ManagedTableId table, U32 index, U32 value) {
    return Zel::create<EntryCmd>(agent, faps, table, index, value);
  }

  Sim::Agent agent{{Sim::jericho, Sim::jericho2, Sim::jericho2}, {.stateDirectory = "", .download = false}};
  ManagedTableBase& eedb = agent.mdbTableManager->table(managedTableEedb);
};

TEST_F(Mdb, Jericho2KeepsManagedEntriesApartThatShareAnAddress) {
  sendNow(agent, entry({0, 1}, managedTableInLif1, 6, 10));
  sendNow(agent, entry({1}, managedTableEedb, 6, 11));
  sendNow(agent, entry({1}, managedTableEedb, 7, 12));
  EXPECT_EQ(agent.chips->image(), (Sim::Image{{testRow(0, 3), {10}},
                                              {Sim::Place::managed(1, managedTableInLif1, 6), {10}},
                                              {Sim::Place::managed(1, managedTableEedb, 6), {11}},
                                              {Sim::Place::managed(1, managedTableEedb, 7), {12}}}));
}

TEST_F(Mdb, IntakeOnlyCachesAndAReloadWritesWhatTheFillerHandsOver) {
  const auto old = entry(Fapmask::allFaps(), managedTableEedb, 4, 1);
  eedb.cacheWriteCmd(entry({1}, managedTableEedb, 4, 0));
  eedb.cacheWriteCmd(old);
  agent.settle();
  EXPECT_EQ(eedb.cacheSize(), 2u);
  EXPECT_EQ(eedb.cachedCmd(1, 4), old);
  EXPECT_THAT(agent.chips->image(), IsEmpty());

  struct Filler : ManagedTableCacheFiller {
    void fillCache(const Ptr<ManagedTableBase>& table, const Fapmask& faps) override {
      table->cacheWriteCmd(Zel::create<EntryCmd>(*agent, faps, table->id(), 5, 2));
    }
    const Sim::Agent* agent = nullptr;
  };
  const auto filler = Zel::create<Filler>();
  filler->agent = &agent;
  eedb.cacheFillerIs(filler);
  agent.mdbTableManager->reload({0, 1});
  agent.settle();
  EXPECT_EQ(agent.chips->image(), (Sim::Image{{Sim::Place::managed(1, managedTableEedb, 5), {2}}}));
  EXPECT_EQ(eedb.cachedCmd(1, 4), nullptr);
  EXPECT_NE(eedb.cachedCmd(1, 5), nullptr);
  EXPECT_EQ(eedb.cachedCmd(2, 4), old);
}

TEST_F(Mdb, CachesForAFapWhileItIsOfTheSecondGenerationAsItComesGoesAndComesBack) {
  U32 index = 0;
  const auto cachesFor = [&](const Fapmask& faps) {
    eedb.cacheWriteCmd(entry(faps, managedTableEedb, ++index, 0));
    Fapmask cached;
    for (const Quillix::FapId fap : Fapmask{0, 1, 2}) {
      cached.fapIdIs(fap, eedb.cachedCmd(fap, index) != nullptr);
    }
    return cached;
  };
  EXPECT_EQ(cachesFor({1}), (Fapmask{1}));
  agent.removeFap(1);
  EXPECT_EQ(cachesFor({1}), Fapmask());
  EXPECT_EQ(cachesFor({0, 1, 2}), (Fapmask{2}));
  agent.addFap(1, Hardware::ChipType::bcm88470B0);
  EXPECT_EQ(cachesFor({1}), Fapmask());
  agent.addFap(1, Hardware::ChipType::bcm88480A0);
  EXPECT_EQ(cachesFor({1}), (Fapmask{1}));
  EXPECT_EQ(cachesFor({0, 1, 2}), (Fapmask{1, 2}));
}

TEST_F(Mdb, AFreedEedbEntryLeavesNothingCached) {
  const auto requests = eedbEntryRequestConfigFactory();
  const auto allocator =
      EedbEntryAllocSm::EedbEntryAllocSmIs(eedbBlockAllocConfigFactory(), eedbBlockAllocStatusFactory(),
                                           agent.mdbTableManager, requests, eedbEntryResponseStatusFactory());
  allocator->markUsed(1, 4, true);
  allocator->markUsed(1, 5, true);
  const auto kept = entry({1}, managedTableEedb, 5, 0);
  for (const auto& cmd : {entry({1}, managedTableEedb, 4, 0), kept, entry({2}, managedTableEedb, 4, 0)}) {
    eedb.cacheWriteCmd(cmd);
  }
  requests->entryRequestEnq({1, EedbRequestType::free, 1, 7, true, 4});
  requests->entryRequestEnq({2, EedbRequestType::free, 1, 7, true, 9});
  agent.settle();
  EXPECT_EQ(eedb.cachedCmd(1, 4), nullptr);
  EXPECT_EQ(eedb.cachedCmd(1, 5), kept);
  EXPECT_NE(eedb.cachedCmd(2, 4), nullptr);
  EXPECT_EQ(eedb.cacheSize(), 2u);
}

TEST(EedbAllocator, AnswersInOrderOnALaterTurnWithEachFapsLowestFreeIndex) {
  const auto config = eedbBlockAllocConfigFactory();
  const auto status = eedbBlockAllocStatusFactory();
  const auto requests = eedbEntryRequestConfigFactory();
  const auto responses = eedbEntryResponseStatusFactory();
  const auto allocator = EedbEntryAllocSm::EedbEntryAllocSmIs(config, status, nullptr, requests, responses);
  config->capacityIs(3);
  allocator->markUsed(0, 1, true);
  allocator->markUsed(0, 1, true);

  using enum EedbRequestType;
  constexpr U32 any = 0xffffffff;
  const struct {
    EedbRequestType type;
    U16 fap;
    U32 index, answer;
  } steps[] = {{allocate, 0, any, 0}, {allocate, 0, any, 2}, {allocate, 0, any, any}, {allocate, 1, any, 0},
               {free, 0, 1, 1},       {free, 0, 1, 1},       {free, 0, any, any},     {allocate, 0, any, 1}};
  U32 id = 0;
  for (const auto& step : steps) requests->entryRequestEnq({++id, step.type, step.fap, 7, true, step.index});
  EXPECT_TRUE(responses->entryResponse().empty());

  Zel::System::runUntilIdle();
  id = 0;
  for (const auto& step : steps) {
    EXPECT_EQ(responses->entryResponseDeq(),
              EedbEntryAllocFreeData(++id, step.type, step.fap, 7, true, step.answer));
  }
  EXPECT_EQ(status->entriesInUse(0), 3u);
}

TEST(EedbAllocator, ARequestMadeOnAnAnswerWaitsForTheNextTurn) {
  const auto requests = eedbEntryRequestConfigFactory();
  const auto responses = eedbEntryResponseStatusFactory();
  const auto allocator = EedbEntryAllocSm::EedbEntryAllocSmIs(
      eedbBlockAllocConfigFactory(), eedbBlockAllocStatusFactory(), nullptr, requests, responses);
  const auto request = [](U32 id) {
    return EedbEntryAllocFreeData(id, EedbRequestType::allocate, 0, 0, true, EedbEntryAllocFreeData::noIndex);
  };
  struct Asker : Zel::Reactor {
    Asker(const EedbEntryResponseStatus& responses, const std::function<void(U32)>& ask) {
      watch(responses.entryResponse(), ask);
    }
  };
  bool asked = false;
  const auto asker = Zel::create<Asker>(*responses, [&](U32) {
    if (!std::exchange(asked, true)) requests->entryRequestEnq(request(2));
  });
  requests->entryRequestEnq(request(1));
  Zel::System::runOnce();
  EXPECT_EQ(responses->entryResponse().size(), 1u);
  Zel::System::runUntilIdle();
  EXPECT_EQ(responses->entryResponse().size(), 2u);
  EXPECT_EQ(responses->entryResponseDeq().entryIndex(), 0u);
  EXPECT_EQ(responses->entryResponseDeq().entryIndex(), 1u);
}

TEST(EedbAllocator, HearsTheNextRequestAfterAnAnswerFailed) {
  const auto requests = eedbEntryRequestConfigFactory();
  const auto responses = eedbEntryResponseStatusFactory();
  const auto allocator = EedbEntryAllocSm::EedbEntryAllocSmIs(
      eedbBlockAllocConfigFactory(), eedbBlockAllocStatusFactory(), nullptr, requests, responses);
  struct Refuser : Zel::Reactor {
    explicit Refuser(const EedbEntryResponseStatus& responses) {
      watch(responses.entryResponse(), [this](U32) {
        if (std::exchange(refuse, false)) throw std::runtime_error("refused");
      });
    }
    bool refuse = true;
  };
  const auto refuser = Zel::create<Refuser>(*responses);
  requests->entryRequestEnq({1, EedbRequestType::allocate, 0, 0, true, EedbEntryAllocFreeData::noIndex});
  EXPECT_THROW(Zel::System::runUntilIdle(), std::runtime_error);

  requests->entryRequestEnq({2, EedbRequestType::allocate, 0, 0, true, EedbEntryAllocFreeData::noIndex});
  Zel::System::runUntilIdle();
  ASSERT_EQ(responses->entryResponse().size(), 1u);
  EXPECT_EQ(responses->entryResponseFront().requestId(), 2u);
}

}  // namespace
