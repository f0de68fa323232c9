/*
 * Checks how requests for sets of edits get profiles, share them, give them up and carry them over
 * a restart. A test sets requests in the configuration, the state machine reacts within that call,
 * and the outcome is read from the status, the information and the machine's queue of free
 * profiles. The first three objects outlive the machine, so dropping it, changing them and
 * building another stands for a restart. The expected numbers rest on dynamic profiles running
 * from 14 to 63, handed out from the front of the queue.
 */
#include <gmock/gmock.h>

#include <map>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "base/zel/Trace.h"
#include "tests/vlanedit/Edits.h"
#include "vlanedit/IveProfileSm.h"

namespace Hardware::VornTunnel {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using Vorn::IveProfile;

class IveProfiles : public testing::Test {
 protected:
  // The edits sit at tag format 1, so two calls with one number ask for equal sets and only the
  // requester tells them apart. Without a third argument the request takes a dynamic profile;
  // wanting(0, 0, 13) asks for profile 13 itself.
  static IveProfileRequest wanting(U8 number, U32 requester = 0, IveProfile named = {}) {
    return {requester, {{1, edit(number)}}, named};
  }

  // Reading the response at once works because a running machine answers within the first call.
  // While sm is null the request is only recorded, for the next start to serve.
  IveProfileResponse ask(const IveProfileRequest& request) {
    config->iveProfileRequestIs(request);
    return status->iveProfileResponse(request);
  }
  // Needs all dynamic profiles free and in their first order: edit(0) gets 14 and edit(49) gets
  // 63. A failed ASSERT leaves this helper only, not the test that called it.
  void exhaust() {
    for (U8 number = 0; number < 50; ++number) {
      ASSERT_EQ(ask(wanting(number)), IveProfileResponse(true, 14 + number));
    }
  }
  // The factory runs before the assignment lets go of the old machine, so a restart sets sm to
  // null first; otherwise both would exist at once over the same state.
  void start() { sm = iveProfileSmFactory(config, status, info); }
  void SetUp() override { start(); }

  // These are declared before sm and so destroyed after it.
  const Ptr<IveProfileConfig> config = iveProfileConfigFactory();
  const Ptr<IveProfileStatus> status = IveProfileStatus::IveProfileStatusIs();
  const Ptr<IveProfileInfo> info = IveProfileInfo::IveProfileInfoIs();
  Ptr<IveProfileSm> sm;
};

TEST_F(IveProfiles, EqualSetsShareAProfileWhichTheLastSendsToTheBackOfTheQueue) {
  EXPECT_EQ(ask(wanting(0, 1)).iveProfile(), 14);
  EXPECT_EQ(ask(wanting(0, 2)).iveProfile(), 14);
  config->iveProfileRequestDel(wanting(0, 1));
  EXPECT_EQ(info->iveProfileContent(14), wanting(0).ivecFormatSet());

  config->iveProfileRequestDel(wanting(0, 2));
  EXPECT_TRUE(info->iveProfileContent().empty() && status->iveProfileResponse().empty());
  EXPECT_EQ(sm->freeIndexQueueBack(), 14);
  // Profile 14 is free again but waits behind 15 to 63, so the same edits now get 15.
  EXPECT_EQ(ask(wanting(0)).iveProfile(), 15);
}

TEST_F(IveProfiles, StaticProfilesAreNeitherSharedNorQueuedButCountInTheWatermark) {
  EXPECT_EQ(ask(wanting(0, 0, 0)), IveProfileResponse(true, 0));
  sm = nullptr;
  start();
  sm->handleInitialized();  // a second time changes nothing
  // Static profile 0 already holds edit(0), yet 14 is expected for it here, which shows that the
  // static one is not shared.
  exhaust();
  EXPECT_EQ(ask(wanting(0, 0, 13)), IveProfileResponse(true, 13));
  config->iveProfileRequestDelAll();
  ask(wanting(0));
  // One dynamic request is left, so 49 of the 50 are queued; 0 and 13 did not join them.
  EXPECT_EQ(sm->freeIndexQueue().size(), 49);
  EXPECT_EQ(sm->iveProfileReferences().size(), 1);
  EXPECT_EQ(info->iveProfileContent().size(), 1);
  // The peak was 50 dynamic profiles plus static 0 and 13, and withdrawing them does not lower it.
  EXPECT_EQ(info->highWatermark(), 52);
}

TEST_F(IveProfiles, AFailedRequestStaysFailedUntilItComesAgain) {
  exhaust();
  EXPECT_EQ(ask(wanting(50)), IveProfileResponse(false, 64));
  // Frees profile 17 (14 + 3), so after the restart the request for edit(50) stays failed although
  // there is room for it.
  config->iveProfileRequestDel(wanting(3));
  sm = nullptr;
  start();
  EXPECT_FALSE(status->iveProfileResponse(wanting(50)).success());

  EXPECT_EQ(ask(wanting(50, 1)).iveProfile(), 17);
  // This request failed and holds nothing, so its withdrawal must leave 17 to the equal set of
  // requester 1.
  config->iveProfileRequestDel(wanting(50));
  EXPECT_TRUE(info->iveProfileContentHas(17));
  EXPECT_EQ(ask(wanting(50)), IveProfileResponse(true, 17));
}

TEST_F(IveProfiles, ARestartWithdrawsBeforeItServesAndKeepsTheRest) {
  exhaust();
  ask(wanting(1, 1));
  ask(wanting(0, 0, 5));
  sm = nullptr;
  // Profile 15 keeps requester 1, while 16 and static 5 lose their last user. The added requests
  // need just these: edit(50) finds only 16, and 5 is to take other edits, so serving before
  // withdrawing would fail both.
  for (const auto& gone : {wanting(1), wanting(2), wanting(0, 0, 5)}) config->iveProfileRequestDel(gone);
  for (const auto& added : {wanting(50), wanting(3, 1), wanting(1, 0, 5)}) config->iveProfileRequestIs(added);
  start();

  EXPECT_EQ(ask(wanting(1, 1)).iveProfile(), 15);
  EXPECT_EQ(ask(wanting(50)).iveProfile(), 16);
  EXPECT_EQ(ask(wanting(3, 1)).iveProfile(), 17);
  EXPECT_EQ(info->iveProfileContent(5), wanting(1).ivecFormatSet());
  // There were 50 + 2 responses; three go and three come.
  EXPECT_EQ(status->iveProfileResponse().size(), 52);
  EXPECT_TRUE(sm->freeIndexQueue().empty());
}

TEST_F(IveProfiles, ARequestMadeOnHearingAStartUpResponseIsServed) {
  struct Requester : Zel::Reactor {
    Requester(const Ptr<IveProfileStatus>& status, IveProfileConfig* config) {
      // The raw pointer stays valid because the fixture's config outlives this reactor, a local of
      // the test.
      watch(status->iveProfileResponse(), [config](const auto&) { config->iveProfileRequestIs(wanting(1)); });
    }
  };
  ask(wanting(0));
  sm = nullptr;
  // No machine runs here, so the start answers this request, and that response makes the requester
  // add its own in the middle of the start.
  ask(wanting(2));
  const auto requester = Zel::create<Requester>(status, config.get());
  start();
  // Edit(0) keeps 14 and edit(2) takes 15, which leaves 16.
  EXPECT_EQ(status->iveProfileResponse(wanting(1)), IveProfileResponse(true, 16));
}

// Each is made by name, answered without a profile, and withdrawn without touching the one that holds it.
TEST_F(IveProfiles, ARequestWithoutEditsOrWithAProfileThatItCannotHaveFails) {
  ask(wanting(0, 0, 13));
  ask(wanting(0));
  // In order: no edits, no edits with a named profile, the first and the last dynamic profile by
  // name, and static 13, which requester 0 holds. The last is refused even though its edits equal
  // those in 13.
  const IveProfileRequest refused[] = {
      {0, {}}, {0, {}, 3}, wanting(0, 0, 14), wanting(0, 0, 63), wanting(0, 1, 13)};
  for (const IveProfileRequest& request : refused) {
    SCOPED_TRACE(Zel::toText(request));
    const Zel::Capture output;
    Zel::traceSettingIs("IveProfileSm/0");
    Zel::Any(config).call("iveProfileRequestIs", {Zel::toText(request)});
    Zel::traceSettingIs("");
    EXPECT_EQ(status->iveProfileResponse(request), IveProfileResponse(false, IveProfile::null));
    EXPECT_THAT(output.traces(), ElementsAre(HasSubstr("IveProfileSm::handleIveProfileRequest refused ")));
    config->iveProfileRequestDel(request);
    EXPECT_FALSE(status->iveProfileResponseHas(request));
  }
  EXPECT_EQ(info->iveProfileContent().size(), 2);
  EXPECT_EQ(info->iveProfileContent(13), wanting(0).ivecFormatSet());
  EXPECT_EQ(sm->freeIndexQueue().size(), 49);
}

TEST_F(IveProfiles, ARequestHandledByNameThatIsNeitherAskedForNorAnsweredChangesNothing) {
  ask(wanting(0));
  Zel::Any(sm).call("handleIveProfileRequest", {Zel::toText(wanting(1))});
  EXPECT_EQ(status->iveProfileResponse().size(), 1);
  EXPECT_EQ(sm->freeIndexQueue().size(), 49);
}

// A host may handle a request by name once more. A granted one keeps its profile, and gives it up when it
// goes.
TEST_F(IveProfiles, AGrantedRequestHandledAgainByNameKeepsItsProfile) {
  const IveProfileRequest named = wanting(0, 0, 3), dynamic = wanting(1);
  ask(named);
  ask(dynamic);
  // Handled as new, the named request would find 3 taken, by itself.
  for (const auto& request : {named, dynamic, named}) {
    Zel::Any(sm).call("handleIveProfileRequest", {Zel::toText(request)});
  }
  EXPECT_EQ(status->iveProfileResponse(named), IveProfileResponse(true, 3));
  EXPECT_EQ(status->iveProfileResponse(dynamic), IveProfileResponse(true, 14));
  EXPECT_EQ(info->iveProfileContent(3), named.ivecFormatSet());
  EXPECT_EQ(info->iveProfileContent(14), dynamic.ivecFormatSet());
  EXPECT_EQ(sm->freeIndexQueue().size(), 49);

  config->iveProfileRequestDel(named);
  config->iveProfileRequestDel(dynamic);
  EXPECT_TRUE(info->iveProfileContent().empty());
  // Other edits from another requester get 3 only if the old grant was given up in full.
  EXPECT_EQ(ask(wanting(2, 1, 3)), IveProfileResponse(true, 3));
  EXPECT_EQ(sm->freeIndexQueue().size(), 50);
}

// What a host changes by name in the information or the status costs at the next start only the grants that
// it breaks, each with a trace: their requests are served anew, a content that no grant holds any longer is
// dropped, and no profile has two owners. A grant that the rest bears out keeps its profile.
TEST(IveProfileRestart, AGrantThatTheInformationDoesNotBearOutIsServedAnew) {
  const auto text = [](const auto& value) { return Zel::toText(value); };
  // Of the three requests that name profile 3, the first one asked for wins. The last request here
  // is never put in the configuration, so a response recorded for it must vanish at the start.
  const IveProfileRequest shared = {0, {{1, edit(0)}}}, other = {1, {{1, edit(3)}}},
                          named = {0, {{1, edit(1)}}, 5}, three = {2, {{1, edit(4)}}, 3},
                          rival = {3, {{1, edit(5)}}, 3}, twin = {4, three.ivecFormatSet(), 3},
                          beyond = {1, {{1, edit(2)}}, 14};
  const IveProfileResponse refused(false, IveProfile::null);
  const struct {
    bool status;
    const char* operation;
    Zel::Any::List arguments;
    IveProfile sharedProfile, otherProfile = 15;
  } cases[] = {
      {false, "iveProfileContentDelAll", {}, 14},
      {false, "iveProfileContentIs", {15, text(shared.ivecFormatSet())}, 14},  // another profile's edits
      {false, "iveProfileContentIs", {14, text(IvecFormatSet{{1, edit(9)}})}, 14},
      {false, "iveProfileContentIs", {3, text(rival.ivecFormatSet())}, 14},
      {true, "iveProfileResponseIs", {text(shared), text(IveProfileResponse(true, 20))}, 14},
      {true, "iveProfileResponseIs", {text(beyond), text(IveProfileResponse(true, 14))}, 14},
      {true, "iveProfileResponseIs", {text(rival), text(IveProfileResponse(true, 3))}, 14},  // refused
      {true, "iveProfileResponseIs", {text(twin), text(IveProfileResponse(true, 3))}, 14},   // refused
      {true, "iveProfileResponseIs", {text(three), text(IveProfileResponse(true, 5))}, 14},  // not its own
      {true, "iveProfileResponseIs", {text(other), text(IveProfileResponse(true, 14))}, 14},
  };
  for (const auto& damage : cases) {
    // The subtraction gives the case number only because damage is a reference into the array, not
    // a copy.
    SCOPED_TRACE(&damage - cases);
    const auto& [inStatus, operation, arguments, sharedProfile, otherProfile] = damage;
    const Ptr<IveProfileConfig> config = iveProfileConfigFactory();
    const Ptr<IveProfileStatus> status = IveProfileStatus::IveProfileStatusIs();
    const Ptr<IveProfileInfo> info = IveProfileInfo::IveProfileInfoIs();
    Ptr<IveProfileSm> sm = iveProfileSmFactory(config, status, info);
    for (const auto& request : {shared, other, named, three, rival, twin})
      config->iveProfileRequestIs(request);
    ASSERT_EQ(status->iveProfileResponse(rival), refused);
    // The damage is done while no machine listens, so the start alone has to notice it.
    sm = nullptr;
    inStatus ? Zel::Any(status).call(operation, arguments) : Zel::Any(info).call(operation, arguments);
    const Zel::Capture output;
    Zel::traceSettingIs("IveProfileSm/0");
    sm = iveProfileSmFactory(config, status, info);
    Zel::traceSettingIs("");

    EXPECT_THAT(output.traces(), testing::Contains(HasSubstr(" cannot keep profile ")));
    EXPECT_EQ(status->iveProfileResponse(shared), IveProfileResponse(true, sharedProfile));
    EXPECT_EQ(status->iveProfileResponse(other), IveProfileResponse(true, otherProfile));
    EXPECT_EQ(status->iveProfileResponse(named), IveProfileResponse(true, 5));
    EXPECT_EQ(status->iveProfileResponse(three), IveProfileResponse(true, 3));
    EXPECT_EQ(status->iveProfileResponse(rival), refused);
    EXPECT_EQ(status->iveProfileResponse(twin), refused);
    EXPECT_FALSE(status->iveProfileResponseHas(beyond));
    // Emplace keeps the first request of a profile, so sharers count once. Equal sizes and equal
    // contents then show that no content lacks a grant and no grant lacks its content.
    std::map<U32, IvecFormatSet> granted;
    for (const auto& [request, response] : status->iveProfileResponse()) {
      if (response.success()) granted.emplace(response.iveProfile().value(), request.ivecFormatSet());
    }
    EXPECT_EQ(granted.size(), info->iveProfileContent().size());
    for (const auto& [profile, content] : info->iveProfileContent())
      EXPECT_EQ(granted[profile.value()], content);
    // Of the 50 dynamic profiles 14 and 15 are in use; 3 and 5 are static and not counted here.
    EXPECT_EQ(sm->freeIndexQueue().size(), 48);

    config->iveProfileRequestDelAll();
    EXPECT_TRUE(status->iveProfileResponse().empty() && info->iveProfileContent().empty());
    EXPECT_EQ(sm->freeIndexQueue().size(), 50);
  }
}

// What a host drops by name of the profiles' references costs neither the process nor a sharer its profile:
// the profile goes with the last request that holds it.
TEST_F(IveProfiles, ReferencesThatAHostDroppedByNameAreReadBackFromTheResponses) {
  for (const bool all : {false, true}) {
    SCOPED_TRACE(all);
    // The profiles are read from the responses because the second round does not begin at 14: the
    // first one used 14 to 16 and sent them to the back, so 17 comes next.
    const IveProfile shared = ask(wanting(0, 1)).iveProfile();
    ask(wanting(0, 2));
    const IveProfile other = ask(wanting(1)).iveProfile();
    all ? Zel::Any(sm).call("iveProfileReferencesDelAll", {})
        : Zel::Any(sm).call("iveProfileReferencesDel", {shared.value()});
    const Zel::Capture output;
    Zel::traceSettingIs("IveProfileSm/0");
    config->iveProfileRequestDel(wanting(0, 1));
    Zel::traceSettingIs("");
    EXPECT_THAT(
        output.traces(),
        testing::Contains(HasSubstr(Zel::join({" finds no references of profile ", Zel::toText(shared)}))));
    EXPECT_EQ(info->iveProfileContent(shared), wanting(0).ivecFormatSet());
    const IveProfile third = ask(wanting(2)).iveProfile();
    EXPECT_TRUE(third != shared && third != other) << third;

    config->iveProfileRequestDel(wanting(0, 2));
    EXPECT_FALSE(info->iveProfileContentHas(shared) || sm->iveProfileReferencesHas(shared));
    EXPECT_EQ(sm->freeIndexQueueBack(), shared);
    config->iveProfileRequestDelAll();
    EXPECT_TRUE(status->iveProfileResponse().empty() && info->iveProfileContent().empty());
    // That is 64 - 14 = 50, the whole dynamic range.
    EXPECT_EQ(sm->freeIndexQueue().size(), IveProfile::null - IveProfileSm::firstDynamicProfile);
  }
}

// A profile that a host queues by name while it is in use, or a static one, is passed over: no profile gets
// two contents.
TEST_F(IveProfiles, AQueuedProfileThatIsNotFreeIsPassedOver) {
  exhaust();
  // The queue is empty at this point, so the next dynamic request meets 14 and then 3, rejects
  // each with a trace, and fails with the queue drained.
  Zel::Any(sm).call("freeIndexQueueEnq", {14});
  Zel::Any(sm).call("freeIndexQueueEnq", {3});
  const Zel::Capture output;
  Zel::traceSettingIs("IveProfileSm/0");
  EXPECT_EQ(ask(wanting(50)), IveProfileResponse(false, IveProfile::null));
  Zel::traceSettingIs("");
  EXPECT_EQ(info->iveProfileContent(14), wanting(0).ivecFormatSet());
  EXPECT_TRUE(sm->freeIndexQueue().empty());
  EXPECT_THAT(output.traces(), testing::Contains(HasSubstr(", which is not free")).Times(2));
}

// Edits whose profile a host unindexed by name release nothing: the profile stays with its content, and is
// given to nobody else.
TEST_F(IveProfiles, EditsThatAHostUnindexedByNameKeepTheirProfileFromOthers) {
  ask(wanting(0));
  Zel::Any(sm).call("iveProfileIndexDel", {Zel::toText(wanting(0).ivecFormatSet())});
  config->iveProfileRequestDel(wanting(0));
  EXPECT_FALSE(status->iveProfileResponseHas(wanting(0)));
  EXPECT_EQ(info->iveProfileContent(14), wanting(0).ivecFormatSet());
  // The edits are no longer indexed, so 14 is not found for sharing, and as it never went back to
  // the queue the next free one is 15.
  EXPECT_EQ(ask(wanting(0)).iveProfile(), 15);
  EXPECT_EQ(ask(wanting(1)).iveProfile(), 16);
}

}  // namespace
}  // namespace Hardware::VornTunnel
