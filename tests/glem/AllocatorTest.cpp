/*
 * Checks how global out-LIFs are handed out per class, and how those already in the status survive
 * a restart of the allocator. A request put in the config is answered in the status, which
 * outlives both config and state machine. Responses written before start() are what an earlier run
 * left behind: startup mode holds their numbers until it ends, and then those without a request
 * are freed. Some tests call alloc() and free() directly, with no request. The chip type must be
 * set before the state machine is made, since the range depends on it.
 */
#include <gmock/gmock.h>

#include <set>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "glem/GlobalOutlifAllocSm.h"

namespace {

using namespace Hardware::VornTunnel;
using namespace Hardware::Vorn;
using Hardware::ChipType;
using testing::ElementsAre;
using testing::StartsWith;

constexpr OutlifAppId l2 = 0;
// The answer when a class has no number left, or when the class is unknown.
constexpr U32 none = 0xffffffff;

GlobalOutlifReqKey key(U64 n, OutlifAppId appId = l2) {
  return {appId, Qenet::IntfId(Zel::join({"Ethernet1.", n + 1}))};
}

class Allocator : public testing::Test {
 protected:
  // Makes a new config and state machine over the same status, so whatever a test has put in the
  // status by now counts as a survivor.
  void start(ChipType oldest = ChipType::bcm88690B0) {
    vornStatus->fapIs(0, FapRevision::of(oldest));
    config = globalOutlifAllocConfigFactory();
    sm = globalOutlifAllocSmFactory(config, status, vornStatus);
  }

  // The answer must be there as soon as requestIs() returns, so this does not suit a request that
  // is expected to wait.
  U32 ask(const GlobalOutlifReqKey& reqKey) {
    config->requestIs(reqKey);
    EXPECT_TRUE(status->responseHas(reqKey));
    return status->response(reqKey).value();
  }

  const Ptr<Status> vornStatus = statusFactory();
  const Ptr<GlobalOutlifAllocStatus> status = globalOutlifAllocStatusFactory("responses");
  Ptr<GlobalOutlifAllocConfig> config;
  Ptr<GlobalOutlifAllocSm> sm;
};

TEST_F(Allocator, EachClassGivesOutItsOwnRangeFromTheTop) {
  const struct {
    ChipType oldest;
    OutlifAppId appId;
    // With step 2 only odd numbers are given out: 0x11fff - 4095 * 2 = 0x10001 is the last of
    // 4096.
    U32 first, step, count;
  } cases[] = {{ChipType::bcm88690B0, 0, 0x10fff, 1, 4096},  {ChipType::bcm88375A0, 0, 0x11fff, 2, 4096},
               {ChipType::bcm88690B0, 4, 0x12fff, 1, 4096},  {ChipType::bcm88375A0, 4, 0x13fff, 2, 4096},
               {ChipType::bcm88690B0, 10, 0x14fff, 1, 4096}, {ChipType::bcm88375A0, 10, 0x15fff, 2, 4096},
               {ChipType::bcm88690B0, 9, 0x1bfff, 1, 16384}, {ChipType::bcm88375A0, 9, 0x1ffff, 2, 16384}};
  for (const auto& [oldest, appId, first, step, count] : cases) {
    start(oldest);
    for (U32 n = 0; n < count; ++n) ASSERT_EQ(sm->alloc(appId).value(), first - n * step);
    EXPECT_EQ(sm->alloc(appId).value(), none);
    sm->free(first - step, appId);
    EXPECT_EQ(sm->alloc(appId).value(), first - step);
  }
}

TEST_F(Allocator, SurvivorsAreHeldUntilStartupModeEnds) {
  status->responseIs(key(0), 0x10fff);
  status->responseIs(key(1), 0x10ffe);
  status->responseIs(key(2), none);
  // Far below the top, so that no new request reaches it by counting down.
  status->responseIs(key(3), 0x10005);
  start();
  // The status outlasts the process, so a kill in startup mode costs no survivor its out-LIF.
  EXPECT_EQ(status->response().size(), 3) << "the failed one is asked again";

  Zel::Capture capture;
  Zel::traceSettingIs("GlemSm/0");
  // The two numbers above this one are held for key(0) and key(1), though neither has been
  // requested yet.
  EXPECT_EQ(ask(key(2)), 0x10ffd);
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(), ElementsAre(StartsWith("StartupStatus had a failed response for key ")));

  EXPECT_EQ(ask(key(0)), 0x10fff);
  // In startup mode a withdrawn request does not free a survivor's number, so the same key gets it
  // back below.
  config->requestDel(key(0));
  EXPECT_FALSE(sm->isFree(0x10fff, l2));
  EXPECT_EQ(ask(key(0)), 0x10fff);
  EXPECT_EQ(ask(key(3)), 0x10005);
  config->requestDel(key(3));
  config->requestDel(key(2));
  EXPECT_TRUE(sm->isFree(0x10ffd, l2)) << "it was no survivor";

  Zel::Any(sm).set("startupMode", {false});
  EXPECT_FALSE(sm->isFree(0x10fff, l2));
  EXPECT_TRUE(sm->isFree(0x10ffe, l2));
  EXPECT_TRUE(sm->isFree(0x10005, l2));
  EXPECT_EQ(status->response().size(), 1);
  EXPECT_EQ(status->response(key(0)).value(), 0x10fff);

  // A second startup mode does not give a freed out-LIF back to its former holder.
  EXPECT_EQ(ask(key(4)), 0x10ffe);
  sm->startupModeIs(true);
  // 0x10ffd became free when key(2) was withdrawn; 0x10ffe now belongs to key(4).
  EXPECT_EQ(ask(key(1)), 0x10ffd);
}

TEST_F(Allocator, SurvivorsTakenAwayByNameAreHeldUntilStartupModeEnds) {
  status->responseIs(key(0), 0x10fff);
  status->responseIs(key(1), 0x10ffe);
  start();
  const Zel::Any byName(sm);
  // Removing the record of survivors must not release their numbers, nor keep the end of the mode
  // from freeing the unclaimed one.
  EXPECT_FALSE(byName.del("startupStatus").isNull());
  EXPECT_EQ(ask(key(0)), 0x10fff) << "its response is still in the status";
  EXPECT_FALSE(sm->isFree(0x10ffe, l2));

  byName.set("startupMode", {false});
  EXPECT_FALSE(sm->isFree(0x10fff, l2));
  EXPECT_TRUE(sm->isFree(0x10ffe, l2));
  EXPECT_FALSE(status->responseHas(key(1)));
  byName.set("startupMode", {true});
  EXPECT_EQ(ask(key(1)), 0x10ffe);
  byName.set("startupMode", {false});
  // key(1) has a request this time, so the end of the second mode leaves it 0x10ffe and the next
  // number down is given.
  EXPECT_EQ(ask(key(2)), 0x10ffd);
}

TEST_F(Allocator, RequestsThatAreAlreadyThereAreAnsweredOnce) {
  start();
  // With no state machine the request stays unanswered until the next one is created.
  sm = nullptr;
  config->requestIs(key(0));
  sm = globalOutlifAllocSmFactory(config, status, vornStatus);
  EXPECT_EQ(status->response(key(0)).value(), 0x10fff);
  // A repeated pass must not use up a number: key(1) still gets the one right after 0x10fff.
  sm->handleRequest();
  EXPECT_EQ(ask(key(1)), 0x10ffe);
}

// A class full in startup mode costs no survivor its out-LIF: the new requests wait, unanswered, and one
// withdrawn meanwhile leaves nothing. The end of the mode frees the leftovers and then answers them as the
// room allows. From then on a full class answers at once, with the null out-LIF.
TEST_F(Allocator, AFullClassInStartupModeKeepsTheSurvivorsAndAnswersTheRestWhenTheModeEnds) {
  status->responseIs(key(5000), 0x10007);
  status->responseIs(key(5001), 0x10006);
  start();
  // 4094 answers and the two held survivors fill all 4096 places.
  for (U32 n = 0; n < 4094; ++n) ask(key(n));
  Zel::Capture capture;
  Zel::traceSettingIs("GlemSm/0");
  for (U32 n : {4094, 4095, 4096}) config->requestIs(key(n));
  config->requestDel(key(4096));
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(), testing::IsEmpty());
  EXPECT_FALSE(status->responseHas(key(4094)) || status->responseHas(key(4095)));
  EXPECT_TRUE(sm->startupMode());
  EXPECT_EQ(ask(key(5000)), 0x10007);

  sm->startupModeIs(false);
  // Only 0x10006 is freed, as key(5000) has claimed 0x10007. Either waiting key may get it, hence
  // the comparison as a set.
  EXPECT_EQ(std::set({status->response(key(4094)).value(), status->response(key(4095)).value()}),
            std::set({0x10006u, none}));
  EXPECT_FALSE(status->responseHas(key(4096)));
  EXPECT_EQ(ask(key(5001)), none);
  config->requestDel(key(5001));
  EXPECT_EQ(ask(key(5001)), none);
}

TEST_F(Allocator, WhatNoClassCouldHaveGivenOutIsDropped) {
  status->responseIs(key(0), 0x10000);  // just below the range
  status->responseIs(key(1), 0x12001);  // just above
  // Offsets count from 0x10001 in steps of 2, so 0x10004 gives 3 / 2 = 1, and so does 0x10003 with
  // 2 / 2.
  status->responseIs(key(2), 0x10004);  // even, and so the same bit as the next
  status->responseIs(key(3), 0x10003);
  status->responseIs(key(4, 7), 0x10001);
  start(ChipType::bcm88375A0);
  EXPECT_EQ(sm->startupStatus()->response().size(), 1);
  EXPECT_EQ(ask(key(2)), 0x11fff);
  EXPECT_EQ(ask(key(3)), 0x10003);

  // Numbers that the class cannot give out are ignored; otherwise the first would free the bit
  // that 0x10003 holds.
  sm->free(0x10004, l2);
  sm->free(0x12001, l2);
  EXPECT_FALSE(sm->isFree(0x10003, l2));
  EXPECT_FALSE(sm->isFree(0x12001, l2));

  // An unknown class is answered at once even in startup mode, since waiting could not bring it a
  // number.
  EXPECT_EQ(ask(key(4, 7)), none);
  config->requestDel(key(4, 7));
  EXPECT_TRUE(sm->startupMode());
}

// A start while the only Jericho is out, with no response to go by, numbers as the switch is laid out.
TEST_F(Allocator, ItNumbersAsTheSwitchIsLaidOutNotAsTheFapsPresent) {
  vornStatus->fapIs(1, FapRevision::of(ChipType::bcm88375A0));
  vornStatus->fapIs(0, FapRevision::of(ChipType::bcm88690B0));
  // The layout must be recorded while FAP 1 is still present, because it is what keeps the step at
  // 2 after the removal.
  vornStatus->layoutIs(vornStatus->layoutOfFapsPresent());
  vornStatus->fapDel(1);
  start();
  EXPECT_EQ(ask(key(0)), 0x11fff);
  EXPECT_EQ(offsetToGlobalOutlif(vornStatus, 1, l2).value(), 0x10003);
  EXPECT_EQ(globalOutlifToOffset(vornStatus, 0x10003, l2), 1);
}

TEST_F(Allocator, ItsBitmapsAreReadOnlyByName) {
  start();
  const U32 given = ask(key(0));
  const Zel::Any bitmap = Zel::Any(sm).get("globalOutlifBmp", {l2});
  EXPECT_THROW(bitmap.call("freeBmpIs", {0, 4095, "allSet"}), Zel::ReflectionError);
  EXPECT_THROW(bitmap.call("freeBmpDel"), Zel::ReflectionError);
  // Had either call marked the whole bitmap free, key(1) would be given the top number again.
  EXPECT_NE(ask(key(1)), given);
}

}  // namespace
