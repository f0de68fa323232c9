#include <gtest/gtest.h>
#include <sys/mman.h>

#include <map>
#include <random>

#include "platform/memory/StateDirectory.h"
#include "sim/KeptAllocResponses.h"
#include "sim/TemporaryDirectory.h"
#include "tests/support/Child.h"

namespace {

using Hardware::Vorn::Outlif;
using Hardware::VornTunnel::EedbAcFormat;
using Hardware::VornTunnel::EedbAcFormatPair;
using Hardware::VornTunnel::GlobalOutlifAllocStatus;
using Hardware::VornTunnel::GlobalOutlifReqKey;

// Keys that differ in one word of their formats, so that many share a probe, and a few of each class.
constexpr U32 keys = 40000;
GlobalOutlifReqKey keyOf(U32 n) {
  if (n % 8 == 0) return {Hardware::Vorn::outlifAppL2SubIntf, Qenet::IntfId(Zel::join({"Ethernet1.", n}))};
  const EedbAcFormat format(Hardware::VornTunnel::EedbArrFormat::arpAcTapAggDest, n, 0, 0);
  return {Hardware::Vorn::outlifAppTapAgg, EedbAcFormatPair(format, format)};
}

using Model = std::map<U32, Outlif>;

// A fixed run of adds, changes and withdrawals, null out-LIFs and shared ones among them, that fills the file
// to more than half and empties much of it again.
struct Changes {
  explicit Changes(U32 seed) : random(seed) {}

  // The next change, made to the model and, if given, to the status.
  void next(Model& model, GlobalOutlifAllocStatus* status = nullptr) {
    const U32 n = random() % keys;
    const auto held = model.find(n);
    const bool filling = model.size() < keys / 2 + (step++ / 20000 % 2 ? 0 : keys / 4);
    if (held != model.end() && (random() % 4 == 0 || !filling)) {
      model.erase(held);
      if (status) status->responseDel(keyOf(n));
      return;
    }
    const Outlif outlif = random() % 16 == 0 ? Outlif::null() : Outlif(random() % 30000);
    model[n] = outlif;
    if (status) status->responseIs(keyOf(n), outlif);
  }

  std::mt19937 random;
  U32 step = 0;
};

// What a new process finds in the file.
Model readBack(const Sim::TemporaryDirectory& directory) {
  const auto state = Tolvane::stateDirectoryFactory(directory.path());
  const auto status = Hardware::VornTunnel::globalOutlifAllocStatusFactory("read back");
  const auto kept = Zel::create<Sim::KeptAllocResponses>(*state, status);
  Model found;
  for (U32 n = 0; n < keys; ++n) {
    if (const Outlif* outlif = status->response().find(keyOf(n))) found[n] = *outlif;
  }
  EXPECT_EQ(status->response().size(), found.size()) << "keys that were never given";
  return found;
}

// Each process ends in the middle of the run, and the next goes on from what the file holds.
TEST(KeptAllocResponses, EachProcessFindsExactlyTheResponsesOfTheOneBefore) {
  const Sim::TemporaryDirectory directory;
  Changes changes(1);
  Model model;
  for (U32 life = 0; life < 6; ++life) {
    SCOPED_TRACE(testing::Message() << "life " << life);
    const auto state = Tolvane::stateDirectoryFactory(directory.path());
    const auto status = Hardware::VornTunnel::globalOutlifAllocStatusFactory("responses");
    const auto kept = Zel::create<Sim::KeptAllocResponses>(*state, status);
    ASSERT_EQ(status->response().size(), model.size());
    for (U32 step = 0; step < 20000; ++step) changes.next(model, status.get());
    if (life == 5) status->responseDelAll();
  }
  EXPECT_EQ(readBack(directory), Model());
}

// A kill at any instant leaves the file with the responses before the change that it interrupted, or after.
TEST(KeptAllocResponses, AKillAtAnyInstantLeavesTheResponsesBeforeOrAfterTheChange) {
  auto* const done = static_cast<U32*>(
      mmap(nullptr, sizeof(U32), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0));
  ASSERT_NE(done, MAP_FAILED);
  for (U32 kill = 0; kill < 12; ++kill) {
    SCOPED_TRACE(testing::Message() << "kill " << kill);
    const Sim::TemporaryDirectory directory;
    *done = 0;
    Support::runUntilKilled([&] {
      const auto state = Tolvane::stateDirectoryFactory(directory.path());
      const auto status = Hardware::VornTunnel::globalOutlifAllocStatusFactory("responses");
      const auto kept = Zel::create<Sim::KeptAllocResponses>(*state, status);
      sigevent event{.sigev_signo = SIGKILL, .sigev_notify = SIGEV_SIGNAL};
      const itimerspec delay{.it_value = {.tv_nsec = 20'000'000 + kill * 7'000'000}};
      timer_t timer;
      ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
      ASSERT_EQ(timer_settime(timer, 0, &delay, nullptr), 0);
      Changes changes(kill);
      for (Model model;; ++*done) changes.next(model, status.get());
    });
    Changes changes(kill);
    Model before;
    for (U32 step = 0; step < *done; ++step) changes.next(before);
    Model after = before;
    changes.next(after);
    const Model found = readBack(directory);
    EXPECT_TRUE(found == before || found == after) << *done << " changes made";
  }
  munmap(done, sizeof(U32));
}

}  // namespace
