#include <gmock/gmock.h>

#include "platform/schan/CmdRingSmWrapper.h"
#include "tests/support/RawCommands.h"

namespace {

using namespace Support;
using Hardware::ChipType;
using Quillix::Fapmask;
using Quillix::Opcode;
using Sim::Words;
using testing::ElementsAre;
using testing::IsEmpty;
namespace Vorn = Hardware::Vorn;

// FAP, core and address of each message that reaches the chips.
using Arrival = std::tuple<U32, U32, U32>;

class CmdRing : public testing::Test {
 protected:
  CmdRing() {
    agent.chips->onCmdlet = [this](const Quillix::Route& route, const Quillix::SchanCmdletBuf& buf) {
      arrivals.emplace_back(route.fap, route.core, buf.address());
    };
  }

  Ptr<PlainCmd> write(U32 address, const Fapmask& faps = {0}) {
    return rawCmd(agent, faps, rowWrite(address, {1}));
  }

  // FAPs 0 and 3 have two cores, FAPs 1 and 4 one; FAP 2 is missing.
  Sim::Agent agent{
      {Sim::jericho, ChipType::bcm88470A0, ChipType::unknown, Sim::jericho2, ChipType::bcm88800A0},
      {.stateDirectory = "", .download = false}};
  const Sim::Ring& vt = agent.rings.vt;
  const Sim::Ring& gre = agent.rings.gre;
  std::vector<Arrival> arrivals;
};

TEST(CmdletHeader, HoldsEveryFieldWithTheBlockInBits19To25) {
  EXPECT_EQ((Quillix::CmdletHeader{Opcode::memoryWrite, 0, 0x55, 0}.encode() >> 19) & 0x7f, 0x55u);
  const auto header = Quillix::CmdletHeader::decode(Quillix::CmdletHeader{Opcode{63}, 30, 785, 120}.encode());
  EXPECT_EQ(std::tie(header.opcode, header.accType, header.dstBlk, header.dataLen),
            std::tuple(Opcode{63}, 30u, 785u, 120u));
  EXPECT_DEATH((Quillix::CmdletHeader{Opcode::memoryWrite, 32, 0, 0}.encode()), "access type");
}

TEST_F(CmdRing, AMessageHasTheLargerOfItsWordCountAndItsHeadersLength) {
  EXPECT_EQ(cmdletsOf(*rawCmd(agent, {0}, rowWrite(0, Words(20)), 6))[0].route.wordCount, 22);
  EXPECT_EQ(cmdletsOf(*rawCmd(agent, {0}, rowWrite(0, {}), 8))[0].route.wordCount, 8);
}

TEST_F(CmdRing, AHugeBatchArrivesWholeAndInOrderOnExactlyItsChipsAndCores) {
  const auto secondGeneration = Vorn::fapMaskTypeListFactory();
  secondGeneration->maskTypeIs(Vorn::maskTypeBcm88690, true);
  secondGeneration->maskTypeIs(Vorn::maskTypeBcm88800, true);
  const struct {
    Fapmask faps;
    Vorn::CoreInfo cores;
    Ptr<const Vorn::FapMaskTypeList> types;
    std::vector<std::pair<U32, U32>> reached;
  } kinds[] = {
      {Fapmask::allFaps(),
       Vorn::CoreInfo::allCores,
       nullptr,
       {{0, 0}, {0, 1}, {1, 0}, {3, 0}, {3, 1}, {4, 0}}},
      {{1, 2, 3}, Vorn::CoreInfo::core0, nullptr, {{1, 0}, {3, 0}}},
      {{0, 3}, Vorn::CoreInfo::core1, secondGeneration, {{3, 1}}},
      {{2, 127}, Vorn::CoreInfo::allCores, nullptr, {}},
      {Fapmask::allFaps(), Vorn::CoreInfo::core0, Vorn::fapMaskTypeListFactory(), {}},
  };

  const auto batch = Quillix::schanCmdsFactory();
  std::vector<Arrival> expected;
  for (U32 address = 0; address < 12500; ++address) {
    const auto& kind = kinds[address % std::size(kinds)];
    const auto cmd = write(address, kind.faps);
    cmd->coreInfoIs(kind.cores);
    cmd->maskTypes = kind.types;
    batch->cmdEnq(cmd);
    for (const auto& [fap, core] : kind.reached) expected.emplace_back(fap, core, address);
  }
  agent.start();
  vt.config->send(batch);
  EXPECT_THAT(arrivals, IsEmpty());
  agent.settle();
  EXPECT_EQ(arrivals, expected);
  EXPECT_EQ(agent.chips->image().size(), expected.size());
  EXPECT_EQ(vt.status->completedVersion(), 1u);
}

TEST_F(CmdRing, RingsDrainInTheOrderOfQueuingAndVersionsAreNeverCounted) {
  gre.config->send(batchOf({write(1), write(2)}), 2);
  vt.config->doCmdBatchEnq(batchOf({write(3)}));
  gre.config->send(batchOf({write(4)}), 40);
  agent.start();
  const auto list = Quillix::schanCmdBatchesFactory();
  list->batchEnq(batchOf({write(5)}));
  list->batchEnq(batchOf({}));
  vt.config->doCmdBatchesEnq(list);
  vt.config->enqueueVersionInc(1);
  vt.config->send(batchOf({}));
  vt.config->send(nullptr);

  agent.settle();
  EXPECT_THAT(arrivals, ElementsAre(Arrival{0, 0, 1}, Arrival{0, 0, 2}, Arrival{0, 0, 3}, Arrival{0, 0, 4},
                                    Arrival{0, 0, 5}));
  EXPECT_EQ(gre.status->completedVersion(), 42u);
  EXPECT_EQ(vt.status->completedVersion(), 1u);
  EXPECT_EQ(vt.status->cmdsCompleteds(), 0u);
}

TEST_F(CmdRing, AHeldRingCompletesOnlyWhatTheChipsHaveTakenWhole) {
  agent.start();
  vt.config->send(batchOf({write(1, {0, 1}), write(2)}), 10);
  gre.config->send(batchOf({write(3)}));
  vt.config->doCmdBatchEnq(batchOf({write(4)}));
  vt.config->send(batchOf({write(5)}));

  // Messages let through; then all that have arrived, and the two completed versions.
  using State = std::tuple<size_t, U64, U64>;
  for (const auto& [cmdlets, state] : std::vector<std::pair<U64, State>>{{0, {0, 0, 0}},
                                                                         {1, {1, 0, 0}},
                                                                         {1, {2, 0, 0}},
                                                                         {1, {3, 10, 0}},
                                                                         {2, {5, 10, 1}},
                                                                         {9, {6, 11, 1}}}) {
    agent.chips->hold(cmdlets);
    agent.settle();
    EXPECT_EQ(State(arrivals.size(), vt.status->completedVersion(), gre.status->completedVersion()), state);
  }
}

TEST_F(CmdRing, WhatACompletionHandlerQueuesGoesOutOnALaterTurn) {
  struct Pacer : Zel::Reactor {
    Pacer(const Sim::Ring& ring, const std::function<void()>& next) {
      watch(ring.status->completedVersionAttr(), next);
    }
  };
  const auto pacer = Zel::create<Pacer>(gre, [&] { vt.config->send(batchOf({write(2)})); });
  agent.start();
  gre.config->send(batchOf({write(1)}));
  Zel::System::runOnce();
  EXPECT_EQ(arrivals.size(), 1u);
  EXPECT_EQ(vt.status->completedVersion(), 0u);
  agent.settle();
  EXPECT_EQ(vt.status->completedVersion(), 1u);
}

TEST_F(CmdRing, WithoutHardwareAccessBatchesCompleteAndNoFapIsUp) {
  agent.coprocessor->fapsUpIs({0, 1, 3, 4});
  const auto pairs = Quillix::cmdRingConfigStatusPairsFactory("pairs");
  pairs->configEnq(vt.config);
  pairs->statusIs(vt.config, vt.status);
  Quillix::SchanCmdletBuf slots[2];
  const auto attached = Quillix::coprocessorStatusFactory("attached");
  const auto wrapper = Vorn::CmdRingSmWrapper::CmdRingSmWrapperIs(
      "wrapper", pairs, agent.coprocessor, attached, Quillix::coprocessorStatusFactory("null"),
      Quillix::QuillixCmdRing::QuillixCmdRingIs("ring", sizeof slots, std::bit_cast<U64>(&slots), 0), 9,
      false);

  sendNow(agent, write(1));
  EXPECT_EQ(vt.status->completedVersion(), 1u);
  EXPECT_EQ(attached->fapsUp(), Fapmask());

  wrapper->accessHardwareIs(true);
  sendNow(agent, write(2));
  EXPECT_THAT(arrivals, ElementsAre(Arrival{0, 0, 2}));
  EXPECT_EQ(slots[0].address(), 2u);
  EXPECT_EQ(attached->fapsUp(), (Fapmask{0, 1, 3, 4}));

  // The ring must hold all the messages of one command, and no more than it has slots for.
  sendNow(agent, write(3, {0, 1}));
  EXPECT_THAT(arrivals, ElementsAre(Arrival{0, 0, 2}, Arrival{0, 0, 3}, Arrival{1, 0, 3}));
  EXPECT_DEATH(sendNow(agent, write(4, {0, 1, 4})), "ring is full");

  // A wrapper without its ring, such as a host that dropped the ring by name would start, is not made.
  EXPECT_THROW(
      Vorn::CmdRingSmWrapper::CmdRingSmWrapperIs("wrapper", pairs, agent.coprocessor, attached,
                                                 Quillix::coprocessorStatusFactory("null"), nullptr, 9, true),
      Zel::NullArgumentError);
}

struct LoggingTable : Quillix::HwTableBase {
  LoggingTable(const char* name, std::vector<std::string>& log) : HwTableBase(name), log(log) {}

  void processWriteCmd(const Ptr<Quillix::SchanCmd>&) override { log.push_back(name() + " mirrors"); }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName, const Fapmask& faps) const override {
    log.push_back(Zel::join({name(), " ", chipName, " ", faps}));
    return batch;
  }

  std::vector<std::string>& log;
  Ptr<Quillix::SchanCmds> batch;
};

TEST_F(CmdRing, QueuingMirrorsACommandInItsTableAndNeedsNoWrapper) {
  std::vector<std::string> log;
  const auto mirrored = write(1);
  mirrored->tableIs(Zel::create<LoggingTable>("t", log));
  const auto batch = batchOf({write(0), mirrored});
  vt.config->cmdBatchEnq(batch);
  EXPECT_THAT(log, ElementsAre("t mirrors"));
  EXPECT_THAT(takeBatches(*vt.config), ElementsAre(batch));
}

TEST_F(CmdRing, TablesAreDownloadedInNameOrderPerFapTypeAtTheStartAndWhenAFapComesUp) {
  std::vector<std::string> log;
  const auto writing = Zel::create<LoggingTable>("a", log);
  writing->batch = batchOf({write(7)});
  agent.coprocessor->fapsUpIs({0, 1, 2, 3});
  agent.start();
  agent.hwShadow->tableDelAll();
  agent.hwShadow->tableIs(writing);
  agent.hwShadow->tableIs(Zel::create<LoggingTable>("Z", log));
  EXPECT_THAT(log, IsEmpty());
  agent.settle();
  EXPECT_THAT(std::exchange(log, {}),
              ElementsAre("Z jericho {0-1}", "Z jericho {3}", "a jericho {0-1}", "a jericho {3}"));
  EXPECT_EQ(arrivals.size(), 2u);

  agent.bringUp(1);
  agent.addFap(2, Sim::jericho);
  agent.settle();
  EXPECT_THAT(log, ElementsAre("Z jericho {1-2}", "a jericho {1-2}"));
}

TEST_F(CmdRing, TheBatchBuilderCutsAtItsLimit) {
  Quillix::SchanCmdBatchBuilder builder(2);
  builder.enqAll(batchOf({write(1), write(2), write(3)}));
  builder.enqAll(batchOf({write(4), write(5)}));
  EXPECT_EQ(builder.cmdCount(), 5u);
  EXPECT_EQ(builder.batches()->batch().size(), 3u);
  EXPECT_EQ(builder.currentBatch()->cmdCount(), 1u);
}

}  // namespace
