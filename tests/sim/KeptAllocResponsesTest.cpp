#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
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

// A kill at each store of an add, a change and a withdrawal, the first to an emptied file and those that take
// a record that another left among them, leaves the file with the responses before the change or after it.
// The directory's hook hears of each store before it lands, and takes the file as a kill then leaves it; a
// kill halfway through a copy leaves any bytes in its place.
TEST(KeptAllocResponses, AKillAtEachStoreLeavesTheResponsesBeforeOrAfterTheChange) {
  constexpr char name[] = "global-outlif-responses.mem";
  constexpr size_t kept = 8192;  // the bytes that these changes reach
  struct Kill {
    std::vector<U8> file;
    U64 offset, length;
  };
  const Sim::TemporaryDirectory directory;
  const auto state = Tolvane::stateDirectoryFactory(directory.path());
  const auto status = Hardware::VornTunnel::globalOutlifAllocStatusFactory("responses");
  const auto responses = Zel::create<Sim::KeptAllocResponses>(*state, status);
  const U64 size = std::filesystem::file_size(state->pathOf(name).c_str());
  const Tolvane::SharedMapping file(*state, name, size, Tolvane::SharedMapping::Access::peer);
  const auto now = [&] { return std::vector<U8>(file.bytes().begin(), file.bytes().begin() + kept); };
  std::vector<Kill> kills;
  state->onStoreIs([&](std::string_view to, U64 offset, U64 length) {
    ASSERT_EQ(to, name);
    ASSERT_LE(offset + length, kept);
    kills.push_back({now(), offset, length});
  });
  // Every byte that a change alters lies in a store that the hook heard of.
  const auto expectEveryStoreHeard = [&](const std::vector<U8>& before) {
    for (size_t n = 0; n < kills.size(); ++n) {
      const std::vector<U8>& from = n ? kills[n - 1].file : before;
      const std::vector<U8>& to = kills[n].file;
      for (size_t at = 0; at < kept; ++at) {
        ASSERT_TRUE(from[at] == to[at] || (n && at - kills[n - 1].offset < kills[n - 1].length))
            << "byte " << at << " changed unheard";
      }
    }
  };
  const auto readBackFrom = [&](const std::vector<U8>& bytes) {
    const Sim::TemporaryDirectory copy;
    {
      const auto copyState = Tolvane::stateDirectoryFactory(copy.path());
      const Tolvane::SharedMapping made(*copyState, name, size, Tolvane::SharedMapping::Access::peer);
      std::ranges::copy(bytes, made.bytes().begin());
    }
    return readBack(copy);
  };

  const Outlif null = Outlif::null();
  constexpr std::nullopt_t withdrawn = std::nullopt;
  const std::pair<U32, std::optional<Outlif>> changes[] = {
      {0, Outlif(10)}, {1, Outlif(11)}, {2, null},       {1, Outlif(12)}, {1, Outlif(12)},
      {1, withdrawn},  {3, Outlif(13)}, {4, Outlif(14)}, {3, null},       {0, withdrawn},
      {2, withdrawn},  {4, withdrawn},  {3, withdrawn},  {5, Outlif(15)}, {6, Outlif(16)},
  };
  Model model;
  for (const auto& [n, outlif] : changes) {
    SCOPED_TRACE(testing::Message() << "key " << n << (outlif ? " given" : " withdrawn"));
    const Model before = model;
    const std::vector<U8> was = now();
    kills.clear();
    if (outlif) {
      model[n] = *outlif;
      status->responseIs(keyOf(n), *outlif);
    } else {
      model.erase(n);
      status->responseDel(keyOf(n));
    }
    kills.push_back({now(), kept, 0});  // after the last store
    expectEveryStoreHeard(was);
    kills.pop_back();
    EXPECT_EQ(kills.empty(), model == before) << "a change is in the file by a store";
    for (Kill& kill : kills) {
      SCOPED_TRACE(testing::Message() << "at the store of " << kill.length << " bytes at " << kill.offset);
      const Model found = readBackFrom(kill.file);
      EXPECT_TRUE(found == before || found == model);
      if (kill.length <= sizeof(U64)) continue;
      std::fill_n(kill.file.begin() + kill.offset, kill.length, 0xa5);
      EXPECT_EQ(readBackFrom(kill.file), found) << "halfway through the copy";
    }
    EXPECT_EQ(readBackFrom(now()), model);
  }
}

}  // namespace
