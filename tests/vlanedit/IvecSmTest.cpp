#include <gmock/gmock.h>

#include <bitset>
#include <functional>
#include <set>

#include "accessors/FheiIveSizeReg.h"
#include "accessors/IvecTable.h"
#include "accessors/IvectTable.h"
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "commands/IvecCmds.h"
#include "sim/Agent.h"
#include "sim/IvecSection.h"
#include "tests/support/Child.h"
#include "tests/support/Generations.h"
#include "tests/vlanedit/Edits.h"

namespace Hardware::VornTunnel {
namespace {

using namespace Vorn;
using Sim::Words;
using testing::ElementsAre;

// Without downloads and the LLVP formats, so that each write and index is the test's own.
struct Switch {
  explicit Switch(const std::vector<ChipType>& faps = {Sim::jericho}) : agent(faps, {.download = false}) {
    agent.start();
    agent.settle();
  }

  Ptr<IvecAppRequestSet> requests(VtAppId app) { return ivecs.config->ivecAppRequestSetIs(app); }
  Ptr<IvecDirectAppRequestSet> direct(VtAppId app) {
    return ivecs.directConfig->ivecDirectAppRequestSetIs(app);
  }
  IvecResponse response(VtAppId app, const IvecRequest& request) {
    return ivecs.status->ivecAppResponseSet(app)->ivecResponse(request);
  }
  IvecIndex directIndex(VtAppId app, const IvecFormat& format) {
    return ivecs.directStatus->ivecDirectAppResponseSet(app)->ivecDirectResponse(format).ivecIndex();
  }
  IvecIndex index(const IvecFormat& format) { return ivecs.mapping->ivecIndex(format); }
  const auto& free() { return ivecs.ivecSm->freeIndexQueue(); }
  std::vector<U32> queued() {
    std::vector<U32> indices;
    for (const IvecIndex index : free()) indices.push_back(index.value());
    return indices;
  }
  // What a call that changes nothing leaves as it was.
  auto counts() {
    return std::tuple(ivecs.status->ivecAppResponseSet().size(),
                      ivecs.directStatus->ivecDirectAppResponseSet().size(),
                      ivecs.mapping->ivecIndex().size(), ivecs.ivecSm->ivecReferences().size(), free().size(),
                      ring.enqueueVersion(), ivecs.ivecEntries->ivecFormat().size(),
                      ivecs.ivectEntries->ivecIndex().size());
  }

  // Application 9 takes indices, with edits from 100 on, until so many are left or it is refused.
  void leaveFree(U32 count) {
    for (U8 number = 100; free().size() > count; ++number) {
      direct(9)->ivecFormatIs(edit(number));
      if (directIndex(9, edit(number)) == IvecIndex::null) return;
    }
  }

  // Every index is held by an edit or free: none has leaked.
  U32 accounted() { return ivecs.mapping->ivecIndex().size() + free().size(); }
  // Restarts the agent with `look` called at each write to the chips, and once when it has settled.
  void restartLooking(const std::function<void()>& look) {
    agent.chips->onWrite = [&](const Sim::Place&, const auto&, const auto&) { look(); };
    agent.restart();
    agent.settle();
    agent.chips->onWrite = nullptr;
    look();
  }
  // A restart that finds everything as the one before left it writes nothing.
  void expectQuietRestart() {
    const U64 changes = agent.chips->changes();
    agent.restart();
    agent.settle();
    EXPECT_EQ(agent.chips->changes(), changes);
  }

  // A FAP that comes up while no agent runs, brought up after the start.
  void joinWhileDown(Quillix::FapId fap, ChipType chipType) {
    agent.stop();
    agent.addFap(fap, chipType);
    agent.start();
    agent.bringUp(fap);
    agent.settle();
  }

  // A Jericho joins as FAP 1 while the agent runs; returns the rows that the first `N` indices hold on each
  // FAP once it has settled, by FAP and index.
  template <size_t N>
  std::array<std::array<Words, N>, 2> joinJerichoReading() {
    agent.addFap(1, Sim::jericho);
    agent.bringUp(1);
    agent.settle();
    std::array<std::array<Words, N>, 2> rows;
    for (const U8 fap : {0, 1}) {
      for (U32 index = 1; index < N; ++index)
        rows[fap][index] = agent.chips->row<Hardware::IvecTable>(fap, index);
    }
    return rows;
  }

  // The batches and version increments since the last call or settle().
  std::pair<U32, U64> sent() {
    const std::pair result(ring.cmdBatchCount(),
                           ring.enqueueVersion() - agent.rings.vt.status->completedVersion());
    agent.settle();
    return result;
  }

  Sim::Agent agent;
  Sim::IvecSection& ivecs = agent.add<Sim::IvecSection>(/*withLlvp=*/false);
  Quillix::CmdRingConfig& ring = *agent.rings.vt.config;
};

class Ivecs : public testing::Test, public Switch {};

auto batchesAndVersions(U32 batches, U64 versions) { return std::pair(batches, versions); }

TEST(IvecStart, IndicesFollowAnyFapAndTheRestTheOldest) {
  const struct {
    std::vector<ChipType> faps;
    U32 reserved, lastIndex, sizes, size;
  } cases[] = {{{Sim::jericho}, 4, 63, 64, 1},
               {{Sim::jericho2}, 1, 127, 128, 2},
               {{Sim::jericho2, Sim::jericho}, 4, 127, 64, 1}};
  for (const auto& expected : cases) {
    Switch s(expected.faps);
    s.ivecs.ivecSm->handleInitialized();  // a second time changes nothing
    EXPECT_EQ(s.free().size(), expected.lastIndex + 1 - expected.reserved);
    EXPECT_EQ(s.free().front(), expected.reserved);
    EXPECT_EQ(s.free().back(), expected.lastIndex);
    EXPECT_EQ(s.ring.enqueueVersion(), expected.reserved);
    EXPECT_EQ(s.ivecs.ivecEntries->ivecFormat(expected.reserved - 1).tpidProfile(), expected.reserved - 1);
    EXPECT_EQ(s.ivecs.fheiIveSizes->fheiIveSize().size(), expected.sizes);
    EXPECT_EQ(s.ivecs.fheiIveSizes->fheiIveSize(expected.sizes - 1), expected.size);
  }
}

TEST_F(Ivecs, ARequestIsProgrammedInTagOrderWithItsHeaderSizes) {
  IvecFormat push, pushInner;
  push.outerVidSrcIs(VidSource::editVid1);
  pushInner.innerVidSrcIs(VidSource::editVid1);
  const IvecRequest request(5, {{3, pushInner}, {1, push}, {2, edit(0)}, {4, push}});
  requests(1)->ivecRequestIs(request);

  EXPECT_EQ(response(1, request), IvecResponse(true, 5));
  std::vector<const char*> kinds;
  for (const auto& queued : ring.queued()) {
    const Quillix::SchanCmd* cmd = &*queued.batch->cmd(0);
    kinds.push_back(dynamic_cast<const IvecWriteCmd*>(cmd)    ? "ivec"
                    : dynamic_cast<const IvectWriteCmd*>(cmd) ? "ivect"
                                                              : "size");
  }
  EXPECT_THAT(
      kinds, ElementsAre("ivec", "size", "ivect", "ivec", "size", "ivect", "ivec", "size", "ivect", "ivect"));
  EXPECT_EQ(sent(), batchesAndVersions(3 * 2 + 4, 3 + 4));
  for (const auto& [row, ivec] : {std::pair{0x0d, 4u}, {0x15, 5}, {0x1d, 6}, {0x25, 4}}) {
    EXPECT_EQ(agent.chips->row<Hardware::IvectTable>(0, row), Words{ivec});
  }
  EXPECT_EQ(agent.chips->row<Hardware::IvecTable>(0, 4), Words{0x60});
  EXPECT_EQ(agent.chips->row<FheiIveSizeReg>(0, 0).at(0), 0x55556655);
}

TEST_F(Ivecs, AnEditIsSharedUntilItsLastUserGoesAndFreeingWritesNothing) {
  requests(1)->ivecRequestIs({0, {{1, edit(0)}}});
  agent.settle();
  requests(2)->ivecRequestIs({0, {{1, edit(0)}}});
  direct(1)->ivecFormatIs(edit(0));
  EXPECT_EQ(directIndex(1, edit(0)), 4);
  EXPECT_EQ(sent(), batchesAndVersions(1, 1));

  requests(1)->ivecRequestDelAll();
  ivecs.config->ivecAppRequestSetDel(2);
  EXPECT_EQ(index(edit(0)), 4);
  EXPECT_TRUE(ivecs.status->ivecAppResponseSet(1)->ivecResponse().empty());
  EXPECT_FALSE(ivecs.status->ivecAppResponseSetHas(2));
  EXPECT_TRUE(ivecs.ivecSm->iveProfileReferences().empty());

  ivecs.directConfig->ivecDirectAppRequestSetDel(1);
  EXPECT_FALSE(ivecs.mapping->ivecIndexHas(edit(0)) || ivecs.ivecSm->ivecReferencesHas(edit(0)));
  EXPECT_FALSE(ivecs.directStatus->ivecDirectAppResponseSetHas(1));
  EXPECT_EQ(free().back(), 4);
  EXPECT_EQ(sent(), batchesAndVersions(0, 0));
}

TEST_F(Ivecs, RequestsThatDifferOnlyInTheirProfileKeepEachOthersEdits) {
  const IvecFormatSet set{{1, edit(0)}};
  for (const U32 profile : {1, 2, 3}) requests(1)->ivecRequestIs({profile, set});
  requests(1)->ivecRequestDel({1, set});
  EXPECT_EQ(index(edit(0)), 4);

  agent.stop();
  requests(1)->ivecRequestDel({2, set});
  agent.start();
  EXPECT_EQ(index(edit(0)), 4);

  requests(1)->ivecRequestDel({3, set});
  EXPECT_EQ(free().back(), 4);
}

TEST_F(Ivecs, AFailedRequestGivesBackItsEditsAndIsRetriedOnlyAtTheNextStart) {
  leaveFree(1);
  const IvecRequest request(2, {{1, edit(0)}, {2, edit(100)}, {3, edit(1)}});
  requests(1)->ivecRequestIs(request);
  EXPECT_EQ(response(1, request), IvecResponse(false, 2));
  EXPECT_EQ(free().front(), 63);
  EXPECT_EQ(index(edit(100)), 4);
  EXPECT_FALSE(ivecs.ivecSm->iveProfileReferencesHas(2));
  EXPECT_EQ(ivecs.ivectEntries->ivecIndex({2, 1}), 63);

  direct(2)->ivecFormatIs(edit(2));
  direct(2)->ivecFormatIs(edit(3));
  EXPECT_EQ(directIndex(2, edit(3)), 128);
  EXPECT_FALSE(ivecs.ivecSm->ivecReferencesHas(edit(3)));

  direct(9)->ivecFormatDel(edit(101));
  EXPECT_FALSE(response(1, request).success());

  // What went while the agent was down makes room before anything is served.
  agent.stop();
  direct(9)->ivecFormatDel(edit(102));
  direct(9)->ivecFormatDel(edit(103));
  agent.start();
  EXPECT_TRUE(response(1, request).success());
  EXPECT_THAT((std::array{index(edit(0)), index(edit(1)), directIndex(2, edit(3))}), ElementsAre(5, 6, 7));
}

TEST_F(Ivecs, AFailedRequestHoldsNothingAndGivesNothingBack) {
  leaveFree(0);
  requests(1)->ivecRequestIs({1, {{1, edit(0)}}});
  agent.restart();
  EXPECT_FALSE(ivecs.ivecSm->iveProfileReferencesHas(1) || ivecs.ivecSm->ivecReferencesHas(edit(0)));
  requests(1)->ivecRequestDelAll();
  EXPECT_TRUE(free().empty());
  EXPECT_EQ(ivecs.ivecSm->freeIndexQueueDeq(), 128);
}

TEST_F(Ivecs, WithdrawingAFailedRequestSparesTheTwinThatSucceededLater) {
  leaveFree(0);
  const IvecFormatSet set{{1, edit(0)}};
  requests(1)->ivecRequestIs({1, set});
  direct(9)->ivecFormatDel(edit(100));
  requests(1)->ivecRequestIs({2, set});
  requests(1)->ivecRequestDel({1, set});
  EXPECT_EQ(index(edit(0)), 4);
}

TEST_F(Ivecs, AReplacedSetIsReplayedAndItsOldResponsesStayUntilTheNextStart) {
  const IvecRequest dropped(1, {{1, edit(0)}}), added(2, {{1, edit(1)}}), later(3, {{1, edit(2)}});
  const auto oldSet = requests(1);
  oldSet->ivecRequestIs(dropped);
  const auto newSet = IvecAppRequestSet::IvecAppRequestSetIs(1);
  newSet->ivecRequestIs(added);
  ivecs.config->ivecAppRequestSetIs(newSet);
  oldSet->ivecRequestDelAll();
  newSet->ivecRequestIs(later);
  EXPECT_TRUE(response(1, dropped).success() && response(1, added).success() && response(1, later).success());

  agent.restart();
  EXPECT_FALSE(ivecs.status->ivecAppResponseSet(1)->ivecResponseHas(dropped));
  EXPECT_EQ(free().back(), 4);
}

// The set is served before its nested reactor hears it, so a request that a listener adds meanwhile is
// served once.
TEST_F(Ivecs, ASetThatArrivesIsServedBeforeItIsWatched) {
  const IvecRequest first(1, {{1, edit(0)}}), added(2, {{1, edit(1)}});
  const auto set = IvecAppRequestSet::IvecAppRequestSetIs(1);
  set->ivecRequestIs(first);
  struct Listener : Zel::Reactor {
    Listener(const IvecMapping& mapping, const Ptr<IvecAppRequestSet>& set, const IvecRequest& request) {
      watch(mapping.ivecIndex(), [set, request](const IvecFormat&) { set->ivecRequestIs(request); });
    }
  };
  const auto listener = Zel::create<Listener>(*ivecs.mapping, set, added);
  ivecs.config->ivecAppRequestSetIs(set);
  EXPECT_TRUE(response(1, added).success());
  EXPECT_EQ(sent(), batchesAndVersions(2 * 3, 2 * 2));
}

TEST_F(Ivecs, ARestartKeepsTheIndicesAndRewritesOnlyIvectRows) {
  IvecFormat push;
  push.outerVidSrcIs(VidSource::editVid1);
  requests(1)->ivecRequestIs({1, {{1, edit(0)}}});
  requests(2)->ivecRequestIs({2, {{1, push}, {2, edit(1)}}});
  direct(3)->ivecFormatIs(IvecFormat());
  direct(4)->ivecFormatIs(edit(2));
  direct(4)->ivecFormatIs(edit(3));
  direct(4)->ivecFormatDel(edit(2));
  requests(1)->ivecRequestIs({3, {{1, edit(1)}, {2, edit(3)}}});  // it goes, but its edits have other users
  agent.settle();
  const U64 changes = agent.chips->changes();

  agent.stop();
  ivecs.config->ivecAppRequestSetDel(1);
  ivecs.directConfig->ivecDirectAppRequestSetDel(3);
  ivecs.ivecEntries->ivecFormatIs(9, edit(9));  // left by a user that went: its index is free again
  ivecs.mapping->ivecIndexIs(edit(9), 9);
  ivecs.fheiIveSizes->fheiIveSizeDelAll();
  agent.start();

  EXPECT_EQ(sent(), batchesAndVersions(2, 2));
  EXPECT_EQ(agent.chips->changes(), changes);
  EXPECT_THAT((std::array{index(IvecFormat()), index(push), index(edit(3)), index(edit(9))}),
              ElementsAre(0, 5, 8, IvecIndex::null));
  EXPECT_THAT((std::array{free().get(0), free().get(1), free().back()}), ElementsAre(7, 10, 9));
  EXPECT_EQ(ivecs.fheiIveSizes->fheiIveSize(5), 2);
  EXPECT_FALSE(ivecs.status->ivecAppResponseSetHas(1) || ivecs.directStatus->ivecDirectAppResponseSetHas(3));
}

TEST_F(Ivecs, AnApplicationMayComeAndGoWithoutARequest) {
  requests(1);
  direct(1);
  EXPECT_TRUE(ivecs.status->ivecAppResponseSetHas(1) && ivecs.directStatus->ivecDirectAppResponseSetHas(1));
  ivecs.config->ivecAppRequestSetDel(1);
  ivecs.directConfig->ivecDirectAppRequestSetDel(1);
  EXPECT_FALSE(ivecs.status->ivecAppResponseSetHas(1) || ivecs.directStatus->ivecDirectAppResponseSetHas(1));
}

TEST_F(Ivecs, AMissingConfigurationIsAnEmptyOne) {
  requests(1)->ivecRequestIs({1, {{1, edit(0)}}});
  direct(1)->ivecFormatIs(edit(1));
  ivecs.ivecSm =
      ivecSmFactory(nullptr, nullptr, ivecs.status, ivecs.directStatus, ivecs.mapping, agent.vornStatus,
                    ivecs.ivectShadow, ivecs.ivecShadow, ivecs.fheiIveSizeShadow, agent.rings.vt.config);
  EXPECT_EQ(free().size(), 60);
}

// An edit with these numbers, which the cases push to their bounds.
IvecFormat numbered(U8 tagsToRemove, U8 outerTpid, U8 innerTpid = 0, U8 tpidProfile = 0) {
  IvecFormat format;
  format.tagsToRemoveIs(tagsToRemove);
  format.outerTpidIndexIs(outerTpid);
  format.innerTpidIndexIs(innerTpid);
  format.tpidProfileIs(tpidProfile);
  format.innerVidSrcIs(VidSource::vsi);
  return format;
}

using Support::jerichoOnly, Support::jericho2Only, Support::mixed;

// The first generation has 8 profiles and 16 tag formats, Jericho2 64 and 32. Its TPID indices have 2 bits
// and Jericho2's 3; only the first generation writes the TPID profile, in 3 bits.
const struct RequestCase {
  const std::vector<ChipType>& faps;
  IvecRequest request;
  bool served;
} requestCases[] = {
    {jerichoOnly, {7, {{15, edit(0)}}}, true},
    {jerichoOnly, {8, {{1, edit(0)}}}, false},
    {jerichoOnly, {6, {{16, edit(0)}}}, false},
    {jericho2Only, {63, {{31, edit(0)}}}, true},
    {jericho2Only, {6, {{32, edit(0)}}}, false},
    {mixed, {40, {{20, edit(0)}}}, true},
    {mixed, {6, {{255, edit(0)}}}, false},
    {mixed, {IveProfile::null, {{1, edit(0)}}}, false},
    {mixed, {6, {}}, false},
    {mixed, {7, {{1, edit(1)}}}, false},
    {mixed, {7, {{1, edit(0)}, {2, edit(1)}}}, true},
    {jerichoOnly, {6, {{1, numbered(3, 0)}}}, true},
    {jerichoOnly, {6, {{1, numbered(4, 0)}}}, false},
    {jericho2Only, {6, {{1, numbered(4, 0)}}}, false},
    {jerichoOnly, {6, {{1, numbered(0, 4)}}}, false},
    {mixed, {6, {{1, numbered(0, 0, 4)}}}, false},
    {jericho2Only, {6, {{1, numbered(0, 7)}}}, true},
    {jericho2Only, {6, {{1, numbered(0, 0, 8)}}}, false},
    {jerichoOnly, {6, {{1, numbered(0, 0, 0, 7)}}}, true},
    {jerichoOnly, {6, {{1, numbered(0, 0, 0, 8)}}}, false},
    {jericho2Only, {6, {{1, numbered(0, 0, 0, 255)}}}, true},
};

TEST(IvecRefusal, ARequestThatTheChipsPresentCannotTakeFailsAndTakesNothing) {
  for (const auto& [faps, request, served] : requestCases) {
    SCOPED_TRACE(Zel::toText(request));
    Switch box(faps);
    box.requests(1)->ivecRequestIs({7, {{1, edit(0)}}});
    box.agent.settle();
    const size_t mapped = box.ivecs.mapping->ivecIndex().size(),
                 users = box.ivecs.ivecSm->ivecReferences().size();
    const U64 version = box.ring.enqueueVersion(), writes = box.agent.chips->writes();
    const Zel::Capture output;
    Zel::traceSettingIs("IvecSm/0");
    Zel::Any(box.requests(2)).call("ivecRequestIs", {Zel::toText(request)});
    Zel::traceSettingIs("");
    box.agent.settle();

    EXPECT_EQ(box.response(2, request), IvecResponse(served, request.iveProfile()));
    EXPECT_EQ(box.ivecs.ivecSm->iveProfileReferencesHas(request.iveProfile()) &&
                  box.ivecs.ivecSm->iveProfileReferences(request.iveProfile())
                      ->referenceSetHas({2, request.ivecFormatSet()}),
              served);
    if (served) continue;
    EXPECT_EQ(box.ivecs.mapping->ivecIndex().size(), mapped);
    EXPECT_EQ(box.ivecs.ivecSm->ivecReferences().size(), users);
    EXPECT_EQ(box.ring.enqueueVersion(), version);
    EXPECT_EQ(box.agent.chips->writes(), writes);
    EXPECT_THAT(output.traces(), testing::Contains(testing::HasSubstr("IvecSm::doServe refused ")));
    box.requests(2)->ivecRequestDel(request);
    EXPECT_FALSE(box.ivecs.status->ivecAppResponseSet(2)->ivecResponseHas(request));
    EXPECT_EQ(box.ivecs.mapping->ivecIndex().size(), mapped);
  }
}

TEST(IvecRefusal, ADirectRequestThatAChipPresentCannotHoldGetsNoIndex) {
  const struct {
    const std::vector<ChipType>& faps;
    IvecFormat format;
    IvecIndex index;
  } cases[] = {
      {jerichoOnly, numbered(0, 3), 4},
      {jerichoOnly, numbered(0, 4), IvecIndex::null},
      {mixed, numbered(4, 0), IvecIndex::null},
      {jericho2Only, numbered(0, 0, 7), 1},
      {jericho2Only, numbered(0, 0, 8), IvecIndex::null},
  };
  for (const auto& [faps, format, index] : cases) {
    SCOPED_TRACE(Zel::toText(format));
    Switch box(faps);
    const U64 version = box.ring.enqueueVersion();
    Zel::Any(box.direct(1)).call("ivecFormatIs", {Zel::toText(format)});
    box.agent.settle();
    EXPECT_EQ(box.directIndex(1, format), index);
    EXPECT_EQ(box.ivecs.mapping->ivecIndexHas(format), index != IvecIndex::null);
    EXPECT_EQ(box.ring.enqueueVersion(), version + (index != IvecIndex::null));
  }
}

// While a Jericho is present every edit goes below 64 if it can, to the first such index in the queue, and
// the rest keep their places; only one whose rows the Jericho lacks takes one past them, and only when none
// below is free. A direct request, whose index is used on every chip, does not.
// The same on a switch that had both from the start and on a Jericho2 switch that a Jericho joined, where the
// indices freed below 64 wait behind those above.
TEST(IvecFirstGeneration, AnEditGoesToTheFirstIndexBelowSixtyFourInTheQueue) {
  const struct {
    const std::vector<ChipType>& faps;
    bool jerichoJoins;
    Quillix::FapId jericho, jericho2;
    U8 freed[3];  // application 9's edits at 10, 11 and 12
  } cases[] = {{mixed, false, 0, 1, {106, 107, 108}}, {jericho2Only, true, 1, 0, {109, 110, 111}}};
  for (const auto& [faps, jerichoJoins, jericho, jericho2, freed] : cases) {
    SCOPED_TRACE(jerichoJoins);
    Switch box(faps);
    box.leaveFree(64);
    if (jerichoJoins) {
      box.agent.addFap(jericho, Sim::jericho);
      box.agent.bringUp(jericho);
      box.agent.settle();
    }
    for (const U8 number : freed) box.direct(9)->ivecFormatDel(edit(number));
    std::vector<U32> high;
    for (U32 index = 64; index < 128; ++index) high.push_back(index);
    std::vector<U32> expected = high;
    for (const U32 index : {10, 11, 12}) expected.push_back(index);
    ASSERT_EQ(box.queued(), expected);

    const IvecRequest first(3, {{1, edit(0)}}), second(9, {{1, edit(2)}}), refused(4, {{1, edit(3)}});
    box.requests(1)->ivecRequestIs(first);
    box.direct(2)->ivecFormatIs(edit(1));
    box.requests(1)->ivecRequestIs(second);
    EXPECT_EQ(box.response(1, first), IvecResponse(true, 3));
    EXPECT_EQ(box.directIndex(2, edit(1)), 11);
    EXPECT_EQ(box.response(1, second), IvecResponse(true, 9)) << "a profile that the Jericho lacks";
    EXPECT_EQ(box.queued(), high);

    box.requests(1)->ivecRequestIs(refused);
    EXPECT_EQ(box.response(1, refused), IvecResponse(false, 4));
    EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(edit(3)));
    EXPECT_EQ(box.queued(), high) << "the refused request took nothing";
    box.direct(2)->ivecFormatIs(edit(4));
    EXPECT_EQ(box.directIndex(2, edit(4)), IvecIndex::null) << "a direct edit is named on every chip";
    const IvecRequest far(30, {{25, edit(5)}});
    box.requests(1)->ivecRequestIs(far);
    EXPECT_EQ(box.response(1, far), IvecResponse(true, 30)) << "rows that only the Jericho2 has";
    EXPECT_EQ(box.index(edit(5)), 64);

    box.agent.settle();
    const Sim::Chips& chips = *box.agent.chips;
    EXPECT_EQ(chips.fields<Hardware::IvectTable>(jericho, IvectIndex(3, 1).hwIndex(fapTypeJericho)).ivec(),
              10);
    EXPECT_EQ(chips.fields<Hardware::IvectTable>(jericho2, IvectIndex(3, 1).hwIndex(fapTypeJericho2)).ivec3(),
              10);
    EXPECT_EQ(chips.fields<Hardware::IvectTable>(jericho2, IvectIndex(9, 1).hwIndex(fapTypeJericho2)).ivec1(),
              12);
    for (const Quillix::FapId fap : {jericho, jericho2}) {
      SCOPED_TRACE(fap);
      EXPECT_THAT((std::array{chips.fields<Hardware::IvecTable>(fap, 10).outerTpidIndex(),
                              chips.fields<Hardware::IvecTable>(fap, 11).outerTpidIndex(),
                              chips.fields<Hardware::IvecTable>(fap, 12).outerTpidIndex()}),
                  ElementsAre(0, 1, 2));
    }
    EXPECT_EQ(chips.fields<Hardware::IvecTable>(jericho2, 64).innerTpidIndex(), 1);
    EXPECT_EQ(
        chips.fields<Hardware::IvectTable>(jericho2, IvectIndex(30, 25).hwIndex(fapTypeJericho2)).ivec6(),
        64);
  }
}

TEST(IvecRefusal, AKilledAgentThatWasAskedForWhatNoChipTakesStartsAgain) {
  const auto start = [](const Pilko::String& directory) {
    auto agent = std::make_unique<Sim::Agent>(jerichoOnly, Sim::AgentOptions{directory});
    auto& ivecs = agent->add<Sim::IvecSection>();
    for (const auto& [faps, request, served] : requestCases) {
      if (faps == jerichoOnly) ivecs.config->ivecAppRequestSetIs(1)->ivecRequestIs(request);
    }
    ivecs.directConfig->ivecDirectAppRequestSetIs(1)->ivecFormatIs(numbered(4, 0));
    agent->start();
    agent->settle();
    return agent;
  };
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    start(state.path());
    Support::killSelf();
  });
  const auto next = start(state.path());
  EXPECT_TRUE(next->chips->image() == start({})->chips->image());
}

// A FAP of the other generation that comes up gets what it can hold of each table; the rest is left out with
// a trace and its place written empty. A granted request that it cannot hold is withdrawn as a switch that
// had both from the start would have refused it: it is answered as refused and gives back its index, and a
// restart agrees. Its rows stay, as a withdrawal writes none.
TEST(IvecJoin, AJerichoBesideAJericho2GetsWhatItCanHoldAndWhatItCannotIsWithdrawn) {
  Switch box(jericho2Only);
  const IvecRequest wide(5, {{3, numbered(0, 7)}}), kept(7, {{3, edit(1)}}), far(6, {{3, edit(0)}});
  const IvecFormat wideProfile = numbered(0, 0, 0, 200);
  box.requests(1)->ivecRequestIs(wide);
  box.direct(1)->ivecFormatIs(wideProfile);
  box.direct(9)->ivecFormatIs(edit(99));
  box.requests(1)->ivecRequestIs(kept);
  box.leaveFree(1);
  box.requests(1)->ivecRequestIs(far);
  box.agent.settle();
  ASSERT_THAT(
      (std::array{box.index(numbered(0, 7)), box.index(wideProfile), box.index(edit(1)), box.index(edit(0))}),
      ElementsAre(1, 2, 4, 127));
  ASSERT_TRUE(box.free().empty());

  const Zel::Capture output;
  Zel::traceSettingIs("HwTableAccess/0,IvecSm/0");
  box.agent.addFap(1, Sim::jericho);
  box.agent.bringUp(1);
  box.agent.settle();
  Zel::traceSettingIs("");

  EXPECT_EQ(box.response(1, wide), IvecResponse(false, 5));
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 6)) << "moved to what the withdrawals gave back";
  EXPECT_EQ(box.directIndex(1, wideProfile), IvecIndex::null);
  EXPECT_EQ(box.response(1, kept), IvecResponse(true, 7));
  EXPECT_EQ(box.directIndex(9, edit(99)), 3) << "a direct edit that both hold";
  EXPECT_EQ(box.index(edit(0)), 2);
  std::vector<U32> queued;
  for (U32 index = 64; index < 127; ++index) queued.push_back(index);  // application 9's direct grants
  queued.insert(queued.end(), {1, 127});
  EXPECT_EQ(box.queued(), queued);
  for (const IvecFormat& gone : {numbered(0, 7), wideProfile}) {
    EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(gone) || box.ivecs.ivecSm->ivecReferencesHas(gone));
  }
  EXPECT_FALSE(box.ivecs.ivecSm->iveProfileReferencesHas(5));
  EXPECT_THAT(output.traces(),
              testing::Contains(testing::HasSubstr("IvecSm::handleFaps withdraws ")).Times(2 + 63));
  EXPECT_THAT(output.traces(), testing::Contains(testing::HasSubstr("IvecSm::doMoveBelow moves ")));
  for (const char* why : {"an edit", "it"}) {
    EXPECT_THAT(
        output.traces(),
        testing::Contains(testing::HasSubstr(Zel::join({" of app 1: a chip present cannot hold ", why}))));
  }
  EXPECT_THAT(
      output.traces(),
      testing::Contains(testing::HasSubstr("is not sent to FAP 1 (BCM88375_A0), which cannot hold it"))
          .Times(1));

  const Sim::Chips& chips = *box.agent.chips;
  for (const U8 variant : {0, 1}) {
    EXPECT_EQ(chips.row<Hardware::IvecTable>(1, 1, {.variant = variant}), Words{0});
    EXPECT_EQ(chips.fields<Hardware::IvecTable>(1, 4, {.variant = variant}).outerTpidIndex(), 1);
  }
  EXPECT_EQ(chips.row<Hardware::IvecTable>(0, 1), Words{0x5007}) << "freeing writes nothing";
  const auto jerichoRow = [&](IveProfile profile) {
    return chips.fields<Hardware::IvectTable>(1, IvectIndex(profile, 3).hwIndex(fapTypeJericho)).ivec();
  };
  EXPECT_THAT((std::array{jerichoRow(5), jerichoRow(6), jerichoRow(7)}), ElementsAre(1, 2, 4))
      << "the Jericho holds index 1, and no edit there";
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(0, IvectIndex(5, 3).hwIndex(fapTypeJericho2)).ivec5(), 1);
  EXPECT_EQ(chips.row<FheiIveSizeReg>(1, 0), (Words{0x55555555, 0x55555555, 0x55555555, 0x55555555}));

  box.direct(2)->ivecFormatIs(edit(98));
  EXPECT_EQ(box.directIndex(2, edit(98)), 1);
  box.agent.settle();
  for (const Quillix::FapId fap : {0, 1}) {
    EXPECT_EQ(chips.fields<Hardware::IvecTable>(fap, 1).outerTpidIndex(), 2) << "edit(98) on FAP " << fap;
  }

  box.agent.restart();
  box.agent.settle();
  EXPECT_EQ(box.response(1, wide), IvecResponse(false, 5));
  EXPECT_EQ(box.response(1, far), IvecResponse(false, 6));
  EXPECT_EQ(box.directIndex(1, wideProfile), IvecIndex::null);
  EXPECT_EQ(box.response(1, kept), IvecResponse(true, 7));
  EXPECT_EQ(box.index(edit(1)), 4);
  EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(numbered(0, 7)) || box.ivecs.mapping->ivecIndexHas(edit(0)));
  IvecFormat reserved;
  reserved.tpidProfileIs(3);
  EXPECT_EQ(box.index(reserved), 3) << "the first generation's reserved edits move in";
  EXPECT_EQ(chips.row<FheiIveSizeReg>(1, 0), (Words{0x55555555, 0x55555555, 0x55555555, 0x55555555}));
}

// A FAP that came up while the agent was down: the start refuses what it cannot hold, and the refused
// requests give back what the start read back for them.
TEST(IvecJoin, ARequestRefusedAtAStartHoldsNoIndex) {
  Switch box(jericho2Only);
  for (const U8 number : {97, 98, 99}) box.direct(9)->ivecFormatIs(edit(number));
  const IvecRequest wide(5, {{3, numbered(0, 7)}});
  const IvecFormat wideProfile = numbered(0, 0, 0, 200);
  box.requests(1)->ivecRequestIs(wide);
  box.direct(1)->ivecFormatIs(wideProfile);
  ASSERT_THAT((std::array{box.index(numbered(0, 7)), box.index(wideProfile)}), ElementsAre(4, 5));
  box.agent.settle();

  box.agent.stop();
  box.agent.addFap(1, Sim::jericho);
  box.agent.start();
  box.agent.settle();
  EXPECT_EQ(box.response(1, wide), IvecResponse(false, 5));
  EXPECT_EQ(box.directIndex(1, wideProfile), IvecIndex::null);
  for (const IvecFormat& gone : {numbered(0, 7), wideProfile}) {
    EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(gone) || box.ivecs.ivecSm->ivecReferencesHas(gone));
  }
  EXPECT_FALSE(box.ivecs.ivecSm->iveProfileReferencesHas(5));
  const std::vector<U32> queued = box.queued();
  EXPECT_THAT(std::vector(queued.end() - 2, queued.end()), ElementsAre(4, 5)) << "given back last";
}

// A Jericho joined while the agent was down, and a granted request's edits lie past its indices: refused at
// the start, the request gives back all that the start read back for it, both edits and its profile's user.
TEST(IvecJoin, ARequestRefusedAtAStartGivesBackEveryEdit) {
  Switch box(jericho2Only);
  box.leaveFree(64);
  const IvecRequest request(6, {{1, edit(0)}, {2, edit(1)}});
  box.requests(1)->ivecRequestIs(request);
  ASSERT_THAT((std::array{box.index(edit(0)), box.index(edit(1))}), ElementsAre(64, 65));
  box.agent.settle();

  box.joinWhileDown(1, Sim::jericho);
  EXPECT_EQ(box.response(1, request), IvecResponse(false, 6));
  for (const IvecFormat& gone : {edit(0), edit(1)}) {
    EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(gone) || box.ivecs.ivecSm->ivecReferencesHas(gone));
  }
  EXPECT_FALSE(box.ivecs.ivecSm->iveProfileReferencesHas(6));
  const std::vector<U32> queued = box.queued();
  EXPECT_THAT(std::vector(queued.end() - 2, queued.end()), ElementsAre(64, 65)) << "given back last";
  const Sim::Chips& chips = *box.agent.chips;
  for (const VlanTagFormat tagFormat : {1, 2}) {
    EXPECT_EQ(chips.row<Hardware::IvectTable>(1, IvectIndex(6, tagFormat).hwIndex(fapTypeJericho)), Words{0});
  }

  const IvecRequest far(30, {{25, edit(2)}});
  box.requests(1)->ivecRequestIs(far);
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 30)) << "rows that only the Jericho2 has";
  EXPECT_EQ(box.index(edit(2)), 66);
  box.agent.settle();
  EXPECT_EQ(chips.fields<Hardware::IvecTable>(0, 66).outerTpidIndex(), 2);
}

// A request refused for an edit past the Jericho's indices leaves that edit to the granted request of the
// same edits under a profile that the Jericho lacks.
TEST(IvecJoin, ARefusedTwinLeavesTheGrantedOneItsEdits) {
  Switch box(jericho2Only);
  box.leaveFree(64);
  const IvecFormatSet set{{1, edit(0)}};
  box.requests(1)->ivecRequestIs({9, set});
  box.agent.addFap(1, Sim::jericho);
  box.requests(1)->ivecRequestIs({3, set});
  EXPECT_EQ(box.response(1, {3, set}), IvecResponse(false, 3));
  EXPECT_EQ(box.response(1, {9, set}), IvecResponse(true, 9));
  EXPECT_EQ(box.index(edit(0)), 64);
  box.requests(1)->ivecRequestIs({10, {{1, edit(1)}}});
  EXPECT_EQ(box.index(edit(1)), 65) << "a profile that the Jericho lacks";
  box.agent.settle();
  EXPECT_EQ(box.agent.chips->fields<Hardware::IvecTable>(0, 64).outerTpidIndex(), 0);
  EXPECT_EQ(
      box.agent.chips->fields<Hardware::IvectTable>(0, IvectIndex(9, 1).hwIndex(fapTypeJericho2)).ivec1(),
      64);
}

// Nor does a FAP that goes away: what no chip present has at all is kept for the FAPs that have it.
TEST(IvecJoin, AFapThatGoesAwayTakesNothingWithIt) {
  Switch box(jericho2Only);
  const IvecRequest wide(40, {{20, numbered(0, 7)}});
  box.requests(1)->ivecRequestIs(wide);
  box.direct(1)->ivecFormatIs(numbered(0, 0, 0, 200));
  box.agent.vornStatus->fapDel(0);
  EXPECT_EQ(box.response(1, wide), IvecResponse(true, 40));
  EXPECT_EQ(box.directIndex(1, numbered(0, 0, 0, 200)), 2);
}

// What the chips present refused is served once they take it: a Jericho that goes takes its limits along, and
// a Jericho2 that comes back brings its profiles. A Jericho that comes back withdraws it again.
TEST(IvecLeave, WhatTheChipsPresentRefusedIsServedOnceTheyTakeIt) {
  Switch box(mixed);
  const IvecRequest wide(5, {{3, numbered(0, 7)}}), far(40, {{20, edit(0)}});
  const IvecFormat wideProfile = numbered(0, 0, 0, 200);
  box.requests(1)->ivecRequestIs(wide);
  box.direct(1)->ivecFormatIs(wideProfile);
  ASSERT_EQ(box.response(1, wide), IvecResponse(false, 5));
  ASSERT_EQ(box.directIndex(1, wideProfile), IvecIndex::null);

  box.agent.vornStatus->fapDel(0);
  box.agent.settle();
  EXPECT_EQ(box.response(1, wide), IvecResponse(true, 5));
  EXPECT_EQ(box.directIndex(1, wideProfile), 5);
  const Sim::Chips& chips = *box.agent.chips;
  const U32 row = IvectIndex(5, 3).hwIndex(fapTypeJericho2);
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(1, row).ivec5(), 4);
  EXPECT_EQ(chips.fields<Hardware::IvecTable>(1, 4).outerTpidIndex(), 7);

  box.agent.addFap(0, Sim::jericho);
  box.agent.vornStatus->fapDel(1);
  box.requests(1)->ivecRequestIs(far);
  EXPECT_EQ(box.response(1, wide), IvecResponse(false, 5));
  EXPECT_EQ(box.directIndex(1, wideProfile), IvecIndex::null);
  EXPECT_EQ(box.response(1, far), IvecResponse(false, 40));
  box.agent.addFap(1, Sim::jericho2);
  box.agent.settle();
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 40));
  EXPECT_EQ(box.response(1, wide), IvecResponse(false, 5));
  const U32 farRow = IvectIndex(40, 20).hwIndex(fapTypeJericho2);
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(1, farRow).ivec0(), box.index(edit(0)).value());
}

// After a kill the next agent comes up as a switch that had both chips from the start.
TEST(IvecJoin, AKilledAgentThatAJerichoJoinedStartsAgain) {
  const std::vector<ChipType> both{Sim::jericho2, Sim::jericho};
  const auto start = [](const Pilko::String& directory, const std::vector<ChipType>& faps) {
    auto agent = std::make_unique<Sim::Agent>(faps, Sim::AgentOptions{directory});
    auto& ivecs = agent->add<Sim::IvecSection>();
    ivecs.config->ivecAppRequestSetIs(1)->ivecRequestIs({5, {{3, numbered(0, 7)}}});
    ivecs.config->ivecAppRequestSetIs(1)->ivecRequestIs({6, {{3, edit(0)}}});
    ivecs.directConfig->ivecDirectAppRequestSetIs(1)->ivecFormatIs(numbered(0, 0, 0, 200));
    agent->start();
    agent->settle();
    return agent;
  };
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    const auto killed = start(state.path(), jericho2Only);
    killed->addFap(1, Sim::jericho);
    killed->bringUp(1);
    killed->settle();
    Support::killSelf();
  });
  const auto next = start(state.path(), both);
  EXPECT_TRUE(next->chips->image() == start({}, both)->chips->image());
}

TEST(IvecJoin, AJericho2BesideAJerichoGetsEveryEditAndBringsTheIndicesPastSixtyFour) {
  Switch box(jerichoOnly);
  const IvecRequest bound(7, {{15, numbered(3, 3, 3, 7)}});
  box.requests(1)->ivecRequestIs(bound);
  box.leaveFree(0);
  box.direct(2)->ivecFormatIs(edit(1));
  EXPECT_EQ(box.directIndex(2, edit(1)), IvecIndex::null);
  box.agent.settle();

  box.agent.addFap(1, Sim::jericho2);
  box.agent.bringUp(1);
  box.agent.settle();
  const Sim::Chips& chips = *box.agent.chips;
  EXPECT_EQ(chips.row<Hardware::IvecTable>(0, 4), Words{0x18b81f});
  for (const U8 variant : {0, 1, 2}) {
    EXPECT_EQ(chips.row<Hardware::IvecTable>(1, 4, {.variant = variant}), Words{0xc5603});
  }
  for (const U8 variant : {0, 1}) {
    const U32 row = IvectIndex(7, 15).hwIndex(fapTypeJericho2);
    EXPECT_EQ(chips.fields<Hardware::IvectTable>(1, row, {.variant = variant}).ivec7(), 4);
  }

  const IvecRequest far(30, {{25, edit(2)}});
  box.requests(1)->ivecRequestIs(far);
  EXPECT_EQ(box.index(edit(2)), 64) << "rows that only the Jericho2 has";
  box.agent.settle();
  EXPECT_EQ(chips.row<Hardware::IvecTable>(1, 64, {.variant = 2}), Words{0xa});
  box.agent.restart();
  box.agent.settle();
  EXPECT_EQ(box.index(edit(2)), 64);
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 30));
  EXPECT_EQ(box.directIndex(2, edit(1)), IvecIndex::null) << "a direct edit is named on the Jericho too";
  EXPECT_EQ(box.response(1, bound), IvecResponse(true, 7));

  // With the Jericho gone the register covers every index again, each at the Jericho2's size.
  box.agent.vornStatus->fapDel(0);
  box.direct(2)->ivecFormatIs(edit(3));
  EXPECT_EQ(box.directIndex(2, edit(3)), 65);
  EXPECT_THAT(box.ivecs.fheiIveSizeShadow->serializeFheiIvecSize().words, testing::Each(0xaaaaaaaa));
}

// A write under way when a Jericho comes up that cannot hold it is not sent to it.
TEST(IvecJoin, AWriteUnderWayWhenAJerichoComesUpThatCannotHoldItIsNotSentToIt) {
  Switch box(jericho2Only);
  const IvecFormat wideProfile = numbered(0, 0, 0, 200);
  box.agent.chips->hold();
  box.direct(1)->ivecFormatIs(wideProfile);
  ASSERT_EQ(box.directIndex(1, wideProfile), 1);

  const auto traces = Support::joinUnderWay(box.agent, 1, Sim::jericho);
  EXPECT_THAT(traces, testing::Contains(testing::HasSubstr("IvecWriteCmd::reaches ")).Times(2));
  EXPECT_THAT(traces,
              testing::Each(testing::HasSubstr(" is not sent to FAP 1 (BCM88375_A0), which cannot hold it")));
  EXPECT_TRUE(box.agent.chips->row<Hardware::IvecTable>(1, 1).empty());
  EXPECT_EQ(box.directIndex(1, wideProfile), IvecIndex::null);
}

// The writes that land on a chip, in order.
std::vector<Sim::Place> writesBy(Switch& box, const std::function<void()>& action) {
  std::vector<Sim::Place> places;
  box.agent.chips->onWrite = [&](const Sim::Place& place, const auto&, const auto&) {
    places.push_back(place);
  };
  action();
  box.agent.settle();
  box.agent.chips->onWrite = nullptr;
  return places;
}

// On a Jericho2 switch that a Jericho joins, a direct grant past 63 is refused and gives back its index, and
// an edit past 63 that a row of both chips needs moves below 64 without a hit: it is written at its new
// index before its rows are re-pointed, and the old index is freed last. Where none below is free the request
// is refused, and its edit stays where the Jericho2's rows lead. A restart keeps it all.
TEST(IvecJoin, AnEditPastSixtyThreeMovesBelowWhenARowOfBothChipsNeedsIt) {
  Switch box(jericho2Only);
  box.leaveFree(64);
  const IvecRequest far(30, {{25, edit(0)}}), near(3, {{1, edit(0)}}), early(4, {{1, edit(1)}});
  box.direct(2)->ivecFormatIs(edit(0));
  box.requests(1)->ivecRequestIs(far);
  box.requests(1)->ivecRequestIs(early);
  ASSERT_THAT((std::array{box.directIndex(2, edit(0)), box.index(edit(0)), box.index(edit(1))}),
              ElementsAre(64, 64, 65));
  box.direct(9)->ivecFormatDel(edit(105));
  box.agent.settle();
  const Sim::Chips& chips = *box.agent.chips;
  const U32 earlyRow = IvectIndex(4, 1).hwIndex(fapTypeJericho2);

  const Zel::Capture output;
  Zel::traceSettingIs("IvecSm/0");
  const std::vector<Sim::Place> writes = writesBy(box, [&] {
    box.agent.addFap(1, Sim::jericho);
    box.agent.bringUp(1);
  });
  Zel::traceSettingIs("");
  EXPECT_EQ(box.directIndex(2, edit(0)), IvecIndex::null);
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 30));
  EXPECT_EQ(box.response(1, early), IvecResponse(true, 4));
  EXPECT_THAT((std::array{box.index(edit(0)), box.index(edit(1))}), ElementsAre(64, 6));
  EXPECT_THAT(output.traces(),
              testing::Contains(testing::HasSubstr(" of app 2: a chip present lacks its IVEC index")));
  EXPECT_THAT(output.traces(), testing::Contains(testing::HasSubstr(" from 65 to 6")));
  const auto firstWrite = [&](const Sim::Place& place) {
    return std::ranges::find(writes, place) - writes.begin();
  };
  EXPECT_LT(firstWrite(chips.placeOf<Hardware::IvecTable>(0, 6)),
            firstWrite(chips.placeOf<Hardware::IvectTable>(0, earlyRow)));
  EXPECT_EQ(chips.row<Hardware::IvecTable>(0, 6), chips.row<Hardware::IvecTable>(0, 65));
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(0, earlyRow).ivec4(), 6);
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(1, IvectIndex(4, 1).hwIndex(fapTypeJericho)).ivec(), 6);
  EXPECT_EQ(chips.fields<Hardware::IvecTable>(1, 6).outerTpidIndex(), 1);
  EXPECT_EQ(box.queued(),
            (std::vector<U32>{66,  67,  68,  69,  70,  71,  72,  73,  74,  75,  76,  77,  78,  79,  80,  81,
                              82,  83,  84,  85,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,
                              98,  99,  100, 101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113,
                              114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124, 125, 126, 127, 65}));

  box.requests(1)->ivecRequestIs(near);
  EXPECT_EQ(box.response(1, near), IvecResponse(false, 3)) << "no index below 64 is free";
  EXPECT_EQ(box.index(edit(0)), 64);
  box.requests(1)->ivecRequestDel(near);
  box.direct(9)->ivecFormatDel(edit(106));
  box.requests(1)->ivecRequestIs(near);
  EXPECT_EQ(box.response(1, near), IvecResponse(true, 3));
  EXPECT_EQ(box.index(edit(0)), 7);
  box.direct(2)->ivecFormatDel(edit(0));
  box.direct(2)->ivecFormatIs(edit(0));
  EXPECT_EQ(box.directIndex(2, edit(0)), 7);
  box.agent.settle();
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(0, IvectIndex(30, 25).hwIndex(fapTypeJericho2)).ivec6(), 7);
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(1, IvectIndex(3, 1).hwIndex(fapTypeJericho)).ivec(), 7);

  box.agent.restart();
  box.agent.settle();
  EXPECT_EQ(box.directIndex(2, edit(0)), 7);
  EXPECT_THAT((std::array{box.index(edit(0)), box.index(edit(1))}), ElementsAre(7, 6));
  EXPECT_EQ(box.response(1, near), IvecResponse(true, 3));
  EXPECT_EQ(box.response(1, early), IvecResponse(true, 4));
}

// A Jericho joined while the agent was down: the start serves the direct grant past 63 anew, and the edit
// moves below 64 with the rows that only the Jericho2 has.
TEST(IvecJoin, AStartMovesADirectGrantPastSixtyThreeBelow) {
  Switch box(jericho2Only);
  box.leaveFree(64);
  const IvecRequest far(30, {{25, edit(0)}});
  box.direct(2)->ivecFormatIs(edit(0));
  box.requests(1)->ivecRequestIs(far);
  ASSERT_EQ(box.directIndex(2, edit(0)), 64);
  // Room for the edits that the Jericho's reserved ones displace from 1 to 3, and one more.
  for (U8 number = 110; number < 114; ++number) box.direct(9)->ivecFormatDel(edit(number));
  box.agent.settle();

  box.joinWhileDown(1, Sim::jericho);
  const IvecIndex moved = box.index(edit(0));
  EXPECT_LT(moved.value(), IvecIndex::firstGenerationLimit);
  EXPECT_EQ(box.directIndex(2, edit(0)), moved);
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 30));
  const Sim::Chips& chips = *box.agent.chips;
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(0, IvectIndex(30, 25).hwIndex(fapTypeJericho2)).ivec6(),
            moved.value());
  EXPECT_EQ(chips.row<Hardware::IvecTable>(0, moved.value()), chips.row<Hardware::IvecTable>(0, 64));
  EXPECT_EQ(chips.fields<Hardware::IvecTable>(1, moved.value()).outerVidSrc(), U8(VidSource::outerTag));
}

// A Jericho joined a Jericho2 switch when no index below 64 was free, so the direct grant past 63 was
// refused. A request asked for while the agent was down shares the edit under a profile that only the
// Jericho2 has: the start serves it where the edit lies, and then moves the edit below 64 for the grant. At
// every write each row leads to the edit, and both end at its new index.
TEST(IvecJoin, ARowThatAStartLeadsToAnEditPastSixtyThreeFollowsItsMoveBelow) {
  Switch box(jericho2Only);
  box.leaveFree(64);
  const IvecRequest far(30, {{25, edit(0)}}), late(40, {{25, edit(0)}});
  box.direct(2)->ivecFormatIs(edit(0));
  box.requests(1)->ivecRequestIs(far);
  box.agent.addFap(1, Sim::jericho);
  box.agent.bringUp(1);
  box.agent.settle();
  ASSERT_EQ(box.directIndex(2, edit(0)), IvecIndex::null);
  ASSERT_EQ(box.index(edit(0)), 64);
  for (U8 number = 110; number < 114; ++number) box.direct(9)->ivecFormatDel(edit(number));
  box.agent.settle();

  const Sim::Chips& chips = *box.agent.chips;
  const Words held = chips.row<Hardware::IvecTable>(0, 64);
  const U32 farRow = IvectIndex(30, 25).hwIndex(fapTypeJericho2),
            lateRow = IvectIndex(40, 25).hwIndex(fapTypeJericho2);
  std::set<U32> ledTo;
  box.agent.stop();
  box.requests(1)->ivecRequestIs(late);
  box.agent.chips->onWrite = [&](const Sim::Place&, const auto&, const auto&) {
    const U32 farIndex = chips.fields<Hardware::IvectTable>(0, farRow).ivec6();
    const U32 lateIndex = chips.row<Hardware::IvectTable>(0, lateRow).empty()
                              ? 0
                              : chips.fields<Hardware::IvectTable>(0, lateRow).ivec0();
    EXPECT_EQ(chips.row<Hardware::IvecTable>(0, farIndex), held);
    if (lateIndex != 0) {
      EXPECT_EQ(chips.row<Hardware::IvecTable>(0, lateIndex), held);
    }
    ledTo.insert(lateIndex);
  };
  box.agent.start();
  box.agent.settle();
  box.agent.chips->onWrite = nullptr;

  const IvecIndex moved = box.index(edit(0));
  EXPECT_LT(moved.value(), IvecIndex::firstGenerationLimit);
  EXPECT_EQ(box.directIndex(2, edit(0)), moved);
  EXPECT_EQ(box.response(1, late), IvecResponse(true, 40));
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(0, farRow).ivec6(), moved.value());
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(0, lateRow).ivec0(), moved.value());
  EXPECT_THAT(ledTo, ElementsAre(0, moved.value(), 64));
  box.expectQuietRestart();
}

// A Jericho joins a Jericho2 switch, and the start that lays local memory out for it reserves indices 1 to 3,
// which edits hold. Each moves first: before and after every write, the profile's rows and the direct grant's
// index lead to their edits on both chips, the grant is told its new index, and a restart after changes
// nothing. Where no index below 64 is free, the requests are refused and hold nothing.
TEST(IvecJoin, AnEditAtAnIndexThatAJerichoReservesMovesWithoutAHit) {
  for (const bool room : {true, false}) {
    SCOPED_TRACE(room ? "room below 64" : "no room below 64");
    Switch box(jericho2Only);
    const IvecRequest own(4, {{1, edit(1)}, {3, edit(2)}});
    box.direct(2)->ivecFormatIs(edit(0));
    box.requests(1)->ivecRequestIs(own);
    ASSERT_THAT((std::array{box.index(edit(0)), box.index(edit(1)), box.index(edit(2))}),
                ElementsAre(1, 2, 3));
    if (!room) box.leaveFree(64);
    const auto edits = box.joinJerichoReading<4>();  // by FAP and the index held before
    Sim::Chips& chips = *box.agent.chips;
    // Whether each row of the profile leads to its edit, and where the grant's edit is.
    std::vector<std::pair<bool, std::array<std::bitset<64>, 2>>> seen;
    const auto look = [&] {
      bool rowsLead = true;
      std::array<std::bitset<64>, 2> grant;
      for (const U8 fap : {0, 1}) {
        const FapType fapType = box.agent.vornStatus->fapType(fap);
        for (const auto& [tagFormat, index] : {std::pair(1, 2), std::pair(3, 3)}) {
          const U32 led = chips.fields<Hardware::IvectTable>(fap, IvectIndex(4, tagFormat).hwIndex(fapType))
                              .stringField(fap == 0 ? "ivec4" : "ivec", 0);
          rowsLead &= chips.row<Hardware::IvecTable>(fap, led) == edits[fap][index];
        }
        for (U32 index = 0; index < 64; ++index) {
          grant[fap][index] = chips.row<Hardware::IvecTable>(fap, index) == edits[fap][1];
        }
      }
      seen.emplace_back(rowsLead, grant);
    };
    box.restartLooking(look);

    IvecFormat reserved;
    for (const U8 profile : {1, 2, 3}) {
      reserved.tpidProfileIs(profile);
      EXPECT_EQ(box.index(reserved), profile);
      for (const U8 fap : {0, 1})
        EXPECT_NE(chips.row<Hardware::IvecTable>(fap, profile), edits[fap][profile]);
    }
    EXPECT_EQ(box.accounted(), 128);
    if (!room) {
      EXPECT_EQ(box.directIndex(2, edit(0)), IvecIndex::null);
      EXPECT_EQ(box.response(1, own), IvecResponse(false, 4));
      for (const U8 number : {0, 1, 2}) EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(edit(number)));
      continue;
    }
    const IvecIndex moved = box.directIndex(2, edit(0));
    EXPECT_THAT(moved.value(), testing::AllOf(testing::Gt(3), testing::Lt(64)));
    EXPECT_EQ(box.index(edit(0)), moved);
    EXPECT_EQ(box.response(1, own), IvecResponse(true, 4));
    for (const auto& [tagFormat, format] : own.ivecFormatSet().ivecFormats()) {
      EXPECT_EQ(box.ivecs.ivectEntries->ivecIndex({4, tagFormat}), box.index(format));
    }
    const auto astray = [&](const auto& sight) {
      const auto& [rowsLead, grant] = sight;
      return !rowsLead ||
             std::ranges::any_of(grant, [&](const auto& at) { return !at[1] && !at[moved.value()]; });
    };
    EXPECT_EQ(std::ranges::count_if(seen, astray), 0) << "of " << seen.size() << " sights";
    box.expectQuietRestart();
    EXPECT_EQ(box.directIndex(2, edit(0)), moved);
  }
}

// The same start, with every index below 64 but one taken: the direct grant needs it, and the edits that only
// the Jericho2's rows lead to move past 63. None is refused, and at every write each row of the profile leads
// to its edit, also the one whose index the others' refusal would have freed.
TEST(IvecJoin, AnEditAtAReservedIndexThatOnlyTheJericho2NeedsMovesPastSixtyThree) {
  Switch box(jericho2Only);
  const IvecRequest own(30, {{1, edit(1)}, {3, edit(2)}, {5, edit(3)}});
  box.direct(2)->ivecFormatIs(edit(0));
  box.requests(1)->ivecRequestIs(own);
  box.leaveFree(64);
  box.direct(9)->ivecFormatDel(edit(100));
  ASSERT_THAT((std::array{box.index(edit(0)), box.index(edit(1)), box.index(edit(2)), box.index(edit(3))}),
              ElementsAre(1, 2, 3, 4));
  box.agent.addFap(1, Sim::jericho);
  box.agent.bringUp(1);
  box.agent.settle();
  Sim::Chips& chips = *box.agent.chips;
  std::array<Words, 5> edits;  // on the Jericho2, by the index held before
  for (const U32 index : {1, 2, 3, 4}) edits[index] = chips.row<Hardware::IvecTable>(0, index);

  U32 astray = 0, sights = 0;
  const auto look = [&] {
    ++sights;
    for (const auto& [tagFormat, index] : {std::pair(1, 2), std::pair(3, 3), std::pair(5, 4)}) {
      const U32 led =
          chips.fields<Hardware::IvectTable>(0, IvectIndex(30, tagFormat).hwIndex(fapTypeJericho2)).ivec6();
      astray += chips.row<Hardware::IvecTable>(0, led) != edits[index];
    }
    astray +=
        chips.row<Hardware::IvecTable>(0, 1) != edits[1] && chips.row<Hardware::IvecTable>(0, 5) != edits[1];
  };
  box.restartLooking(look);

  EXPECT_EQ(astray, 0) << "in " << sights << " sights";
  EXPECT_EQ(box.response(1, own), IvecResponse(true, 30));
  EXPECT_EQ(box.directIndex(2, edit(0)), 5);
  EXPECT_THAT((std::array{box.index(edit(0)), box.index(edit(1)), box.index(edit(2)), box.index(edit(3))}),
              ElementsAre(5, 64, 65, 4));
  EXPECT_EQ(box.accounted(), 128);
  box.expectQuietRestart();
}

// The same start with no index below 64 free, and the edit at index 1 shared by a direct grant and a row that
// only the Jericho2 has: the grant alone is refused, and the edit moves past 63 for the row without a hit.
TEST(IvecJoin, OnlyTheUserThatNeedsAnIndexBelowSixtyFourIsRefused) {
  Switch box(jericho2Only);
  const IvecRequest own(30, {{1, edit(0)}});
  box.direct(2)->ivecFormatIs(edit(0));
  box.requests(1)->ivecRequestIs(own);
  box.leaveFree(64);
  ASSERT_EQ(box.index(edit(0)), 1);
  box.agent.addFap(1, Sim::jericho);
  box.agent.bringUp(1);
  box.agent.settle();
  Sim::Chips& chips = *box.agent.chips;
  const Words edit0 = chips.row<Hardware::IvecTable>(0, 1);
  const U32 row = IvectIndex(30, 1).hwIndex(fapTypeJericho2);
  U32 astray = 0;
  chips.onWrite = [&](const Sim::Place&, const auto&, const auto&) {
    astray += chips.row<Hardware::IvecTable>(0, chips.fields<Hardware::IvectTable>(0, row).ivec6()) != edit0;
  };
  box.agent.restart();
  box.agent.settle();
  chips.onWrite = nullptr;

  EXPECT_EQ(astray, 0);
  EXPECT_EQ(box.directIndex(2, edit(0)), IvecIndex::null);
  EXPECT_EQ(box.response(1, own), IvecResponse(true, 30));
  EXPECT_EQ(box.index(edit(0)), 64);
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(0, row).ivec6(), 64);
  EXPECT_EQ(box.accounted(), 128);
}

// The same start with every index below 64 taken, one of them by a request that the start withdraws: the
// direct grant at index 1 moves to that index without a hit, and only the grants that find none are refused.
TEST(IvecJoin, AnEditAtAReservedIndexTakesWhatAWithdrawalAtTheSameStartFrees) {
  Switch box(jericho2Only);
  box.direct(2)->ivecFormatIs(edit(0));
  box.leaveFree(64);
  ASSERT_THAT((std::array{box.index(edit(0)), box.index(edit(100)), box.index(edit(110))}),
              ElementsAre(1, 2, 12));
  box.agent.addFap(1, Sim::jericho);
  box.agent.bringUp(1);
  box.agent.settle();
  Sim::Chips& chips = *box.agent.chips;
  const std::array<Words, 2> granted{chips.row<Hardware::IvecTable>(0, 1),
                                     chips.row<Hardware::IvecTable>(1, 1)};
  U32 astray = 0, sights = 0;
  const auto look = [&] {
    ++sights;
    const U32 told = box.directIndex(2, edit(0)).value();
    for (const U8 fap : {0, 1}) {
      astray += told >= 64 || (chips.row<Hardware::IvecTable>(fap, told) != granted[fap] &&
                               chips.row<Hardware::IvecTable>(fap, 1) != granted[fap]);
    }
  };
  box.agent.stop();
  box.direct(9)->ivecFormatDel(edit(110));
  chips.onWrite = [&](const Sim::Place&, const auto&, const auto&) { look(); };
  box.agent.start();
  box.agent.settle();
  chips.onWrite = nullptr;
  look();

  EXPECT_EQ(astray, 0) << "in " << sights << " sights";
  EXPECT_EQ(box.directIndex(2, edit(0)), 12);
  EXPECT_THAT((std::array{box.directIndex(9, edit(100)), box.directIndex(9, edit(101))}),
              ElementsAre(128, 128));
  EXPECT_EQ(box.accounted(), 128);
}

// Users of the edits that a layout with a Jericho reserves, at other indices in a Jericho2 switch's layout:
// the start that a Jericho brings moves each edit to its reserved index without a hit, and tells the direct
// user its new index. The indices that they leave, and those of the edits displaced from 1 to 3, stay with
// their edits until every row leads away.
TEST(IvecJoin, AUserOfAnEditThatAJerichoReservesFollowsItToItsIndex) {
  Switch box(jericho2Only);
  IvecFormat same[4];
  for (U8 profile = 1; profile < 4; ++profile) same[profile].tpidProfileIs(profile);
  for (const U8 number : {100, 101, 102}) box.direct(3)->ivecFormatIs(edit(number));
  const IvecRequest own(4, {{1, same[2]}, {3, edit(0)}});
  box.direct(2)->ivecFormatIs(same[1]);
  box.requests(1)->ivecRequestIs(own);
  ASSERT_THAT((std::array{box.index(same[1]), box.index(same[2]), box.index(edit(0))}), ElementsAre(4, 5, 6));
  const auto edits = box.joinJerichoReading<7>();  // by FAP and the index held before
  Sim::Chips& chips = *box.agent.chips;

  U32 astray = 0, sights = 0;
  const auto look = [&] {
    ++sights;
    for (const U8 fap : {0, 1}) {
      const FapType fapType = box.agent.vornStatus->fapType(fap);
      for (const auto& [tagFormat, index] : {std::pair(1, 5), std::pair(3, 6)}) {
        const U32 led = chips.fields<Hardware::IvectTable>(fap, IvectIndex(4, tagFormat).hwIndex(fapType))
                            .stringField(fap == 0 ? "ivec4" : "ivec", 0);
        astray += chips.row<Hardware::IvecTable>(fap, led) != edits[fap][index];
      }
      // A direct user may read its new index before the edit lands there: the old one holds it until then.
      const U32 granted = box.directIndex(2, same[1]).value();
      astray += granted >= 64 || (chips.row<Hardware::IvecTable>(fap, granted) != edits[fap][4] &&
                                  chips.row<Hardware::IvecTable>(fap, 4) != edits[fap][4]);
      for (const U8 number : {100, 101, 102}) {
        const U32 at = box.directIndex(3, edit(number)).value(), before = number - 99;
        astray += at >= 64 || (chips.row<Hardware::IvecTable>(fap, at) != edits[fap][before] &&
                               chips.row<Hardware::IvecTable>(fap, before) != edits[fap][before]);
      }
    }
  };
  box.restartLooking(look);

  EXPECT_EQ(astray, 0) << "in " << sights << " sights";
  EXPECT_EQ(box.directIndex(2, same[1]), 1);
  EXPECT_EQ(box.response(1, own), IvecResponse(true, 4));
  EXPECT_THAT((std::array{box.index(same[1]), box.index(same[2]), box.index(same[3]), box.index(edit(0))}),
              ElementsAre(1, 2, 3, 6));
  for (const U8 number : {100, 101, 102}) {
    EXPECT_THAT(box.directIndex(3, edit(number)).value(), testing::AllOf(testing::Gt(6), testing::Lt(64)));
  }
  EXPECT_EQ(box.accounted(), 128);
  box.expectQuietRestart();
}

// On a Jericho switch that a Jericho2 joined, with the Jericho's indices all taken, a request whose rows only
// the Jericho2 has takes one past 63, and a direct request none. The Jericho's line card goes out: a request
// of both chips' rows gets one past 63 too, and moves below 64 when the Jericho comes back, or is refused if
// none is free there.
TEST(IvecJoin, AJericho2BesideAFullJerichoServesItsOwnRowsPastSixtyThree) {
  Switch box(jerichoOnly);
  box.leaveFree(0);
  box.agent.addFap(1, Sim::jericho2);
  box.agent.bringUp(1);
  const IvecRequest far(30, {{25, edit(0)}}), near(3, {{1, edit(1)}}), other(5, {{1, edit(2)}});
  box.requests(1)->ivecRequestIs(far);
  box.direct(2)->ivecFormatIs(edit(3));
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 30));
  EXPECT_EQ(box.index(edit(0)), 64);
  EXPECT_EQ(box.directIndex(2, edit(3)), IvecIndex::null);

  box.agent.vornStatus->fapDel(0);
  box.requests(1)->ivecRequestIs(near);
  box.requests(1)->ivecRequestIs(other);
  EXPECT_THAT((std::array{box.index(edit(1)), box.index(edit(2))}), ElementsAre(65, 66));
  box.direct(9)->ivecFormatDel(edit(100));
  box.agent.settle();
  box.agent.addFap(0, Sim::jericho);
  box.agent.bringUp(0);
  box.agent.settle();
  EXPECT_EQ(box.response(1, near), IvecResponse(true, 3));
  EXPECT_EQ(box.response(1, other), IvecResponse(false, 5));
  EXPECT_THAT((std::array{box.index(edit(0)), box.index(edit(1))}), ElementsAre(64, 4));
  EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(edit(2)));
  const Sim::Chips& chips = *box.agent.chips;
  for (const Quillix::FapId fap : {0, 1}) {
    SCOPED_TRACE(fap);
    const FapType fapType = box.agent.vornStatus->fapType(fap);
    EXPECT_EQ(chips.fields<Hardware::IvectTable>(fap, IvectIndex(3, 1).hwIndex(fapType))
                  .stringField(fap == 0 ? "ivec" : "ivec3", 0),
              4);
    EXPECT_EQ(chips.fields<Hardware::IvecTable>(fap, 4).outerTpidIndex(), 1);
  }
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(1, IvectIndex(30, 25).hwIndex(fapTypeJericho2)).ivec6(), 64);
}

// With no index below 64 free, every road serves an edit that only the Jericho2's rows lead to past 63, and
// refuses only a request that needs its edit in a row that the Jericho has, or by index.
TEST(IvecJoin, EveryRoadServesTheJericho2sOwnRowsPastSixtyThree) {
  const IvecRequest far(30, {{25, edit(0)}});
  // A profile with 32 rows that only the Jericho2 has, each with its own edit.
  const auto filling = [](IveProfile profile, U8 first) {
    IvecFormatSet set;
    for (U8 tagFormat = 0; tagFormat < 32; ++tagFormat)
      set |= IvecFormatSet{{tagFormat, edit(first + tagFormat)}};
    return IvecRequest(profile, set);
  };
  const auto asked = [&](Switch& box, const IvecRequest& request) {
    box.requests(1)->ivecRequestIs(request);
    return box.response(1, request).success();
  };
  const struct {
    const char* road;
    std::function<bool(Switch&)> served;
    bool expected;
  } cases[] = {
      {"a first request", [&](Switch& box) { return asked(box, far); }, true},
      {"a row that the Jericho lacks in a profile that it has",
       [&](Switch& box) { return asked(box, {3, {{25, edit(0)}}}); }, true},
      {"beside a row that the Jericho has",
       [&](Switch& box) { return asked(box, {3, {{1, edit(1)}, {25, edit(0)}}}); }, false},
      {"in a row that the Jericho has too",
       [&](Switch& box) { return asked(box, {3, {{1, edit(0)}, {25, edit(0)}}}); }, false},
      {"a direct request",
       [&](Switch& box) {
         box.direct(2)->ivecFormatIs(edit(0));
         return box.directIndex(2, edit(0)) != IvecIndex::null;
       },
       false},
      {"once the Jericho2 comes back",
       [&](Switch& box) {
         box.agent.vornStatus->fapDel(1);
         EXPECT_FALSE(asked(box, far));
         box.agent.addFap(1, Sim::jericho2);
         return box.response(1, far).success();
       },
       true},
      {"kept when the Jericho comes back",
       [&](Switch& box) {
         EXPECT_TRUE(asked(box, far));
         box.agent.vornStatus->fapDel(0);
         box.agent.addFap(0, Sim::jericho);
         box.agent.bringUp(0);
         box.agent.settle();
         return box.response(1, far).success();
       },
       true},
      {"handled again once an index is free",
       [&](Switch& box) {
         box.requests(9)->ivecRequestIs(filling(31, 160));
         box.requests(9)->ivecRequestIs(filling(29, 192));
         EXPECT_FALSE(asked(box, far));
         box.requests(9)->ivecRequestDel(filling(29, 192));
         box.ivecs.ivecSm->handleIvecRequest(1, far);
         return box.response(1, far).success();
       },
       true},
      {"at a start",
       [&](Switch& box) {
         box.agent.stop();
         box.requests(1)->ivecRequestIs(far);
         box.agent.start();
         box.agent.settle();
         return box.response(1, far).success();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.road);
    Switch box(jerichoOnly);
    box.leaveFree(0);
    box.agent.addFap(1, Sim::jericho2);
    box.agent.bringUp(1);
    box.agent.settle();
    EXPECT_EQ(c.served(box), c.expected);
    EXPECT_EQ(box.accounted(), 128);
    if (!c.expected) {
      EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(edit(0)) || box.ivecs.mapping->ivecIndexHas(edit(1)));
      continue;
    }
    const IvecIndex index = box.index(edit(0));
    EXPECT_GE(index.value(), IvecIndex::firstGenerationLimit);
    box.agent.settle();
    const Sim::Chips& chips = *box.agent.chips;
    const IvectIndex row = box.ivecs.status->ivecAppResponseSet(1)->ivecResponseHas(far) ? IvectIndex(30, 25)
                                                                                         : IvectIndex(3, 25);
    EXPECT_EQ(chips.fields<Hardware::IvectTable>(1, row.hwIndex(fapTypeJericho2))
                  .stringField(Zel::join({"ivec", row.iveProfile().value() % 8}), 0),
              index.value());
    EXPECT_EQ(chips.fields<Hardware::IvecTable>(1, index.value()).outerTpidIndex(), 0);
    EXPECT_EQ(chips.fields<Hardware::IvecTable>(1, index.value()).outerVidSrc(), U8(VidSource::outerTag));
    const U64 changes = chips.changes();
    box.agent.restart();
    box.agent.settle();
    EXPECT_EQ(box.index(edit(0)), index);
    EXPECT_EQ(chips.changes(), changes);
  }
}

// A FAP that is out at a start changes nothing: the edit that only the Jericho2's row leads to keeps its
// index past 63, the Jericho2 put back as it was holds it still, and a fresh one is written it.
TEST(IvecJoin, AStartWhileTheJericho2IsOutKeepsItsEditsPastSixtyThree) {
  Switch box(mixed);
  box.leaveFree(64);
  const IvecRequest far(30, {{25, edit(0)}}), near(3, {{1, edit(1)}});
  box.requests(1)->ivecRequestIs(far);
  box.direct(9)->ivecFormatDel(edit(100));
  box.requests(1)->ivecRequestIs(near);
  box.agent.bringUp(1);  // all of its tables written
  box.agent.settle();
  ASSERT_THAT((std::array{box.index(edit(0)), box.index(edit(1))}), ElementsAre(64, 4));
  const U32 farRow = IvectIndex(30, 25).hwIndex(fapTypeJericho2);
  Sim::Chips& chips = *box.agent.chips;

  box.agent.removeFap(1);
  box.agent.restart();
  box.agent.settle();
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 30));
  EXPECT_EQ(box.response(1, near), IvecResponse(true, 3));
  EXPECT_THAT((std::array{box.index(edit(0)), box.index(edit(1))}), ElementsAre(64, 4));
  EXPECT_EQ(box.ivecs.ivectEntries->ivecIndex(IvectIndex(30, 25)), 64);
  EXPECT_EQ(box.accounted(), 128);

  const U64 changes = chips.changes();
  box.agent.addFap(1, Sim::jericho2);
  box.agent.bringUp(1);
  box.agent.settle();
  EXPECT_EQ(chips.changes(), changes) << "the Jericho2 put back as it was";
  chips.wipe(1);
  box.agent.bringUp(1);
  box.agent.settle();
  EXPECT_EQ(chips.fields<Hardware::IvectTable>(1, farRow).ivec6(), 64);
  EXPECT_EQ(chips.fields<Hardware::IvecTable>(1, 64).outerTpidIndex(), edit(0).outerTpidIndex());
  EXPECT_EQ(box.response(1, far), IvecResponse(true, 30));
}

// The indices that a Jericho2 brings are free as soon as it joins: queued in order behind those that were
// free before, which keep their places. One that goes and comes again queues none twice, and they wait in the
// queue while it is away.
TEST(IvecJoin, AJericho2ThatJoinsQueuesItsIndicesBehindTheFreeOnes) {
  Switch box(jerichoOnly);
  box.leaveFree(2);
  box.direct(9)->ivecFormatDel(edit(100));
  std::vector<U32> expected{62, 63, 4};
  for (U32 index = 64; index < 128; ++index) expected.push_back(index);

  box.agent.addFap(1, Sim::jericho2);
  EXPECT_EQ(box.queued(), expected);
  box.agent.vornStatus->fapDel(1);
  EXPECT_EQ(box.queued(), expected);
  box.agent.addFap(1, Sim::jericho2);
  EXPECT_EQ(box.queued(), expected);

  box.agent.vornStatus->fapDel(1);
  for (U8 number = 1; number <= 4; ++number) box.direct(2)->ivecFormatIs(edit(number));
  EXPECT_EQ(box.directIndex(2, edit(4)), IvecIndex::null);
  const std::vector<U32> high(expected.begin() + 3, expected.end());
  EXPECT_EQ(box.queued(), high) << "those past 63 wait for the Jericho2";
  box.agent.addFap(1, Sim::jericho2);
  EXPECT_EQ(box.queued(), high);
}

// One that a host drops from the queue by name is found again once the queue runs dry.
TEST(IvecFreeIndices, AnIndexThatAHostDropsByNameIsFoundAgain) {
  Switch box;
  box.leaveFree(2);
  const Zel::Any sm(box.ivecs.ivecSm);
  sm.call("freeIndexQueueDeq");
  box.direct(2)->ivecFormatIs(edit(1));
  box.direct(2)->ivecFormatIs(edit(2));
  EXPECT_THAT((std::array{box.directIndex(2, edit(1)), box.directIndex(2, edit(2))}), ElementsAre(63, 62));
  EXPECT_TRUE(box.free().empty());
}

TEST_F(Ivecs, AHandlerCalledByNameForWhatWasNeverAnsweredChangesNothing) {
  requests(1)->ivecRequestIs({7, {{1, edit(0)}}});
  direct(1)->ivecFormatIs(edit(1));
  const Zel::Any sm(ivecs.ivecSm);
  const auto before = counts();
  const Zel::Capture output;
  Zel::traceSettingIs("IvecSm/0");
  sm.call("handleIvecRequest", {1, Zel::toText(IvecRequest(6, {{1, edit(0)}}))});
  sm.call("handleDirectIvecRequest", {1, Zel::toText(edit(2))});
  sm.call("handleDirectIvecRequest", {3, Zel::toText(edit(1))});
  sm.call("handleAppRequestSet", {3});
  sm.call("handleDirectAppRequestSet", {3});
  Zel::traceSettingIs("");
  EXPECT_EQ(counts(), before);
  EXPECT_THAT(output.traces(),
              testing::Contains(testing::HasSubstr(" has neither asked for nor been answered ")));
  EXPECT_THAT(output.traces(),
              testing::Contains(testing::HasSubstr("app 3 has neither requests nor responses")));
  EXPECT_EQ(response(1, {7, {{1, edit(0)}}}), IvecResponse(true, 7));
  EXPECT_EQ(directIndex(1, edit(1)), index(edit(1)));
}

// A host may handle a request by name once more: one that is served keeps what it holds, and only its IVECT
// rows are written again, as they were.
TEST_F(Ivecs, AServedRequestHandledAgainByNameKeepsWhatItHolds) {
  const IvecRequest request(7, {{1, edit(0)}, {2, edit(1)}});
  requests(1)->ivecRequestIs(request);
  direct(2)->ivecFormatIs(edit(2));
  agent.settle();
  const auto before = counts();
  const U64 changes = agent.chips->changes();
  const Zel::Any sm(ivecs.ivecSm);
  sm.call("handleIvecRequest", {1, Zel::toText(request)});
  sm.call("handleDirectIvecRequest", {2, Zel::toText(edit(2))});
  sm.call("handleAppRequestSet", {1});
  sm.call("handleDirectAppRequestSet", {2});
  EXPECT_EQ(sent(), batchesAndVersions(4, 4));
  EXPECT_EQ(agent.chips->changes(), changes);
  auto after = counts();
  std::get<5>(after) -= 4;
  EXPECT_EQ(after, before);
  EXPECT_EQ(response(1, request), IvecResponse(true, 7));
  EXPECT_EQ(directIndex(2, edit(2)), 6);
  EXPECT_EQ(ivecs.ivecSm->iveProfileReferences(7)->referenceSet().size(), 1);

  requests(1)->ivecRequestDel(request);
  direct(2)->ivecFormatDel(edit(2));
  EXPECT_FALSE(ivecs.ivecSm->iveProfileReferencesHas(7));
  EXPECT_EQ(free().size(), 60);
}

TEST_F(Ivecs, AnOperationCalledByNameWithWhatNoChipTakesRaisesTheRangeError) {
  const Zel::Any sm(ivecs.ivecSm);
  const auto before = counts();
  const auto text = [](const auto& value) { return Zel::toText(value); };
  EXPECT_THROW(sm.call("allocateIvec", {text(numbered(4, 0)), 1, text(IvecFormatSet())}), Zel::RangeError);
  EXPECT_THROW(sm.call("programIvec", {5, text(numbered(0, 4))}), Zel::RangeError);
  EXPECT_THROW(sm.call("programIvec", {IvecIndex::null, text(edit(0))}), Zel::RangeError);
  EXPECT_THROW(sm.call("programIvect", {8, 1, 5}), Zel::RangeError);
  EXPECT_THROW(sm.call("programIvect", {7, 16, 5}), Zel::RangeError);
  EXPECT_THROW(sm.call("programIvect", {7, 1, 64}), Zel::RangeError);
  EXPECT_EQ(counts(), before);
  sm.call("programIvect", {7, 15, 63});
  EXPECT_EQ(ring.enqueueVersion(), std::get<5>(before) + 1);
}

// References that a host drops by name are read back from the responses: the edit keeps its index until its
// last user goes, and nobody else gets it before.
TEST(IvecReferencesLost, AnEditKeepsItsIndexUntilItsLastUserGoes) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all);
    Switch box;
    const IvecRequest request(7, {{1, edit(0)}});
    box.direct(1)->ivecFormatIs(edit(0));
    box.direct(2)->ivecFormatIs(edit(0));
    box.requests(1)->ivecRequestIs(request);
    const IvecIndex held = box.index(edit(0));
    all ? Zel::Any(box.ivecs.ivecSm).call("ivecReferencesDelAll", {})
        : Zel::Any(box.ivecs.ivecSm).call("ivecReferencesDel", {Zel::toText(edit(0))});
    const Zel::Capture output;
    Zel::traceSettingIs("IvecSm/0");
    box.direct(1)->ivecFormatDel(edit(0));
    Zel::traceSettingIs("");
    EXPECT_THAT(output.traces(), testing::Contains(testing::HasSubstr(" holds an index without references")));
    EXPECT_EQ(box.index(edit(0)), held);
    box.leaveFree(0);
    EXPECT_NE(box.directIndex(9, edit(100)), held);

    box.requests(1)->ivecRequestDel(request);
    EXPECT_EQ(box.index(edit(0)), held);
    box.direct(2)->ivecFormatDel(edit(0));
    EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(edit(0)) || box.ivecs.ivecSm->ivecReferencesHas(edit(0)));
    EXPECT_EQ(box.free().back(), held);
    for (U8 profile = 0; all && profile < 4; ++profile) {
      IvecFormat reserved;
      reserved.tpidProfileIs(profile);
      box.ivecs.ivecSm->deallocateIvec(reserved, 9, {});
      EXPECT_EQ(box.index(reserved), profile);
    }
  }
}

// An index that a host queues by name while an edit holds it is passed over, and one past the range is not
// handed out: no index gets two edits.
TEST(IvecFreeIndices, AQueuedIndexThatIsNotFreeIsPassedOver) {
  Switch box;
  box.direct(1)->ivecFormatIs(edit(0));
  const IvecIndex held = box.index(edit(0));
  box.leaveFree(0);
  const Zel::Any sm(box.ivecs.ivecSm);
  sm.call("freeIndexQueueEnq", {held.value()});
  sm.call("freeIndexQueueEnq", {IvecIndex::firstGenerationLimit});
  const Zel::Capture output;
  Zel::traceSettingIs("IvecSm/0");
  box.direct(2)->ivecFormatIs(edit(1));
  Zel::traceSettingIs("");
  EXPECT_EQ(box.directIndex(2, edit(1)), IvecIndex());
  EXPECT_FALSE(box.ivecs.mapping->ivecIndexHas(edit(1)));
  EXPECT_EQ(box.index(edit(0)), held);
  EXPECT_THAT(box.queued(), ElementsAre(64)) << "what lies past the range waits for a Jericho2";
  EXPECT_THAT(output.traces(), testing::Contains(testing::HasSubstr(", which is not free")).Times(1));
}

// What a host changes by name in the mapping or the statuses costs at the next start only the records that it
// breaks, each with a trace: the one that the IVEC and IVECT rows bear out is kept, and the others are served
// anew. Nothing on the chips changes, and no index has two owners.
TEST(IvecRestart, WhatComesBackIsCheckedAgainstTheRows) {
  const auto text = [](const auto& value) { return Zel::toText(value); };
  using Target = Zel::Any (*)(Sim::IvecSection&);
  const Target mapping = [](Sim::IvecSection& s) { return Zel::Any(s.mapping); };
  const Target direct = [](Sim::IvecSection& s) {
    return Zel::Any(s.directStatus->ivecDirectAppResponseSet(1));
  };
  const Target granted = [](Sim::IvecSection& s) { return Zel::Any(s.status->ivecAppResponseSet(2)); };
  const Target refused = [](Sim::IvecSection& s) { return Zel::Any(s.status->ivecAppResponseSet(3)); };
  // Application 1 holds edit 0 at 4 directly, application 2 edit 1 at 5 with profile 7, whose row application
  // 3 is refused for edit 2.
  const IvecRequest own(7, {{1, edit(1)}}), rival(7, {{1, edit(2)}});
  const char* const forgotten = " cannot keep ";
  const char* const mappedAgain = " again, which its row bears out";
  const struct {
    Target target;
    const char* operation;
    Zel::Any::List arguments;
    const char* trace;
  } cases[] = {
      {mapping, "ivecIndexDelAll", {}, mappedAgain},
      {mapping, "ivecIndexDel", {text(edit(0))}, mappedAgain},
      {mapping, "ivecIndexDel", {text(edit(1))}, mappedAgain},
      {mapping,
       "ivecIndexIs",
       {text(edit(0)), 9},
       forgotten},  // a free index, whose row holds the empty edit
      {mapping, "ivecIndexIs", {text(edit(1)), 4}, forgotten},  // another edit's index
      {mapping, "ivecIndexIs", {text(edit(0)), 5}, forgotten},
      {mapping, "ivecIndexIs", {text(edit(2)), 4}, forgotten},
      {mapping, "ivecIndexIs", {text(edit(2)), 1}, forgotten},                // a reserved edit's index
      {mapping, "ivecIndexIs", {text(IvecFormat()), 9}, forgotten},           // a reserved edit elsewhere
      {mapping, "ivecIndexIs", {text(edit(2)), 64}, forgotten},               // beyond the first generation
      {mapping, "ivecIndexIs", {text(edit(1)), IvecIndex::null}, forgotten},  // no index
      {direct, "ivecDirectResponseIs", {text(edit(0)), text(IvecDirectResponse(9))}, forgotten},
      {direct, "ivecDirectResponseIs", {text(edit(2)), text(IvecDirectResponse(5))}, forgotten},
      {refused, "ivecResponseIs", {text(rival), text(IvecResponse(true, 7))}, forgotten},
      {granted, "ivecResponseIs", {text(own), text(IvecResponse(true, 8))}, nullptr},
  };
  for (const auto& damage : cases) {
    SCOPED_TRACE(&damage - cases);
    Switch box;
    box.direct(1)->ivecFormatIs(edit(0));
    box.requests(2)->ivecRequestIs(own);
    box.requests(3)->ivecRequestIs(rival);
    ASSERT_EQ(box.response(3, rival), IvecResponse(false, 7));
    box.agent.settle();
    const U64 changes = box.agent.chips->changes();
    box.agent.stop();
    damage.target(box.ivecs).call(damage.operation, damage.arguments);
    const Zel::Capture output;
    Zel::traceSettingIs("IvecSm/0");
    box.agent.start();
    Zel::traceSettingIs("");
    box.agent.settle();

    if (damage.trace) {
      EXPECT_THAT(output.traces(), testing::Contains(testing::HasSubstr(damage.trace)));
    } else {
      EXPECT_THAT(output.traces(), testing::Not(testing::Contains(testing::HasSubstr(forgotten))));
    }
    EXPECT_EQ(box.agent.chips->changes(), changes);
    EXPECT_THAT((std::array{box.index(edit(0)), box.index(edit(1)), box.index(edit(2))}),
                ElementsAre(4, 5, 128));
    EXPECT_EQ(box.ivecs.directStatus->ivecDirectAppResponseSet(1)->ivecDirectResponse().size(), 1);
    EXPECT_EQ(box.directIndex(1, edit(0)), 4);
    EXPECT_EQ(box.response(2, own), IvecResponse(true, 7));
    EXPECT_EQ(box.response(3, rival), IvecResponse(false, 7));
    EXPECT_EQ(box.ivecs.ivectEntries->ivecIndex({7, 1}), 5);
    EXPECT_EQ(box.ivecs.ivecSm->iveProfileReferences(7)->referenceSet().size(), 1);
    std::set<U16> taken;
    for (const auto& [format, index] : box.ivecs.mapping->ivecIndex()) {
      EXPECT_EQ(box.ivecs.ivecEntries->ivecFormat(index), format);
      EXPECT_TRUE(taken.insert(index.value()).second) << index;
    }
    for (const IvecIndex index : box.free()) EXPECT_TRUE(taken.insert(index.value()).second) << index;
    EXPECT_EQ(taken.size(), IvecIndex::firstGenerationLimit);

    const Zel::Capture again;
    Zel::traceSettingIs("IvecSm/0");
    box.agent.restart();
    Zel::traceSettingIs("");
    EXPECT_THAT(again.traces(), testing::Not(testing::Contains(testing::HasSubstr(forgotten))));
    EXPECT_THAT(again.traces(), testing::Not(testing::Contains(testing::HasSubstr(mappedAgain))));
  }
}

TEST(IngressEditing, TheThreeMachinesBringAProfileToAJericho2AndKeepItThroughARestart) {
  Sim::Agent agent({Sim::jericho2});
  auto& ivecs = agent.add<Sim::IvecSection>();
  agent.start();
  const auto llvp = ivecs.directStatus->ivecDirectAppResponseSet(vtAppVttLlvp);
  std::vector<IvecIndex> indices;
  for (const auto& [format, response] : llvp->ivecDirectResponse()) indices.push_back(response.ivecIndex());
  EXPECT_THAT(indices, ElementsAre(0, 1, 2, 3, 4));

  EXPECT_EQ(ivecs.request(1, {{2, edit(0)}}), 14);
  EXPECT_EQ(ivecs.request(2, {{2, edit(1)}}), 15);
  agent.settle();
  const auto row = agent.chips->fields<Hardware::IvectTable>(0, 0x11);
  EXPECT_EQ(row.ivec6(), 5);
  EXPECT_EQ(row.ivec7(), 6);

  const U64 changes = agent.chips->changes();
  agent.stop();
  ivecs.withdraw(1, {{2, edit(0)}});
  agent.start();
  agent.settle();
  EXPECT_EQ(agent.chips->changes(), changes);
  EXPECT_EQ(ivecs.request(2, {{2, edit(1)}}), 15);
  EXPECT_EQ(ivecs.ivecSm->freeIndexQueueBack(), 5);
  EXPECT_EQ(ivecs.profileSm->freeIndexQueueBack(), 14);
}

TEST(IngressEditing, AfterAKillTheChipsHoldJustWhatIsRequestedAgain) {
  const auto imageAfter = [](const Pilko::String& directory, std::initializer_list<U8> numbers) {
    Sim::Agent agent({Sim::jericho, Sim::jericho2}, {directory});
    auto& ivecs = agent.add<Sim::IvecSection>();
    agent.start();
    for (const U8 number : numbers) ivecs.request(1, {{number, edit(number)}});
    agent.settle();
    return agent.chips->image();
  };
  const Sim::TemporaryDirectory state;
  Support::runUntilKilled([&] {
    imageAfter(state.path(), {1, 2, 3});
    Support::killSelf();
  });
  EXPECT_TRUE(imageAfter(state.path(), {3}) == imageAfter({}, {3}));
}

TEST(LlvpIvecSm, RefusesAnotherApplicationsSetAndNoSet) {
  const auto other = IvecDirectAppRequestSet::IvecDirectAppRequestSetIs(19);
  EXPECT_THROW(Zel::construct("Hardware::VornTunnel::LlvpIvecSm", {other}), Zel::RangeError);
  EXPECT_TRUE(other->ivecFormat().empty());
  EXPECT_THROW(llvpIvecSmFactory(nullptr), Zel::NullArgumentError);
}

}  // namespace
}  // namespace Hardware::VornTunnel
