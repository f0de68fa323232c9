// Seeded random runs of the whole switch against the models: bursts of requests under a stalling ring, with
// restarts, kills and chip reloads between them. Every model is checked whenever the ring is idle.
//
// VORN_CHURN_SEEDS=17 runs one seed in place of the usual ones, and VORN_CHURN_SEEDS=1-500 many.
// VORN_CHIP_KILL_STARTS=all kills every start of the chip-write kill runs at each kind of chip write, the
// first of each run too, in place of two starts a run.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/zel/Output.h"
#include "platform/shadow/TableManager.h"
#include "tests/sim/Model.h"
#include "tests/support/Child.h"

namespace Churn {
namespace {

using enum Hardware::ChipType;

// The last three bring up FAP 0 first, and FAP 1 in the middle of the run: of the other generation, or
// (revisions) another chip of the first, whose in-LIF banks and TCAM actions are laid out otherwise.
ZEL_ENUM(Generation, U8, first, second, mixed, firstThenSecond, secondThenFirst, revisions)

bool joins(Generation generation) { return generation >= Generation::firstThenSecond; }

std::vector<Hardware::ChipType> chooseChips(Generation generation, U32 seed, Random& random) {
  constexpr Hardware::ChipType first[] = {bcm88375A0, bcm88470A0, bcm88680A0};
  constexpr Hardware::ChipType second[] = {bcm88690B0, bcm88800A0, bcm88850A0, bcm88480A0};
  if (generation == Generation::revisions) {
    // Each pair in both orders: first a BCM88470, with the smaller in-LIF banks, joins a BCM88375.
    constexpr std::pair<U8, U8> pairs[] = {{0, 1}, {1, 0}, {0, 2}, {2, 0}, {1, 2}, {2, 1}};
    const auto [present, joining] = pairs[(seed - 1) % std::size(pairs)];
    return {first[present], first[joining]};
  }
  const bool secondFirst = generation == Generation::second || generation == Generation::secondThenFirst;
  const bool firstLast = generation == Generation::first || generation == Generation::secondThenFirst;
  std::vector chipTypes{secondFirst ? random.oneOf(second) : random.oneOf(first),
                        firstLast ? random.oneOf(first) : random.oneOf(second)};
  if (!joins(generation)) random.shuffle(chipTypes);
  return chipTypes;
}

class Run {
 public:
  using Event = void (Run::*)();

  Run(Generation generation, U32 seed) : seed_(seed), wishes_(seed), fate_(~seed) {
    stage_.chipTypes = chooseChips(generation, seed, fate_);
    if (joins(generation)) stage_.comingUp = 1;
    stage_.ballast = seed % 4 == 3;
    for (const auto add : {addLifModels, addOutAcModels, addGlemModels, addVlanEditModels,
                           addExactMatchModels, addDirectModels}) {
      add(models_, stage_);
    }
  }

  // Stops at the first check that fails. A run whose every start is killed at its chip writes begins so.
  void play(const std::vector<Event>& events, U32 rounds, bool killEveryStart = false) {
    rounds_ = rounds;
    killEveryStart_ = killEveryStart;
    if (killEveryStart && events == std::vector<Event>{&Run::killAtEachKindOfChipWrite}) {
      SCOPED_TRACE("the first start");
      killAtEachKindOfChipWrite();
    } else {
      start(Start::killed);
    }
    for (U32 round = 0; round < rounds && !testing::Test::HasFailure(); ++round) {
      round_ = round;
      SCOPED_TRACE(testing::Message() << "round " << round);
      fullness_ = wishes_.oneOf(std::array{10, 30, 45, 60, 100});
      churn(wishes_.below(longestBurst));
      check();
      if (stage_.comingUp && round == rounds / 2 && !testing::Test::HasFailure()) comeUp();
      if (!testing::Test::HasFailure()) (this->*events[(round + firstEvent_) % events.size()])();
    }
    if (testing::Test::HasFailure()) return;
    SCOPED_TRACE("after withdrawing everything");
    for (const auto& model : models_) model->withdrawAll();
    check();
  }

  // With unchanged wishes no index moves and no write changes a word, but for what a model excuses.
  void restartHitlessly() { expectHitless(Start::restarted); }
  void killHitlessly() { expectHitless(Start::killed); }

  // With writes still queued, and wishes that change while no agent runs.
  void restartInFlight() { interrupt(Start::restarted); }
  void killInFlight() { interrupt(Start::killed); }

  // SIGKILL as some write is about to land: one of the first download, one that the shadow already has, or
  // a store to local memory or to a file beside it, from the end of the startup on.
  void killAtAWrite() {
    const bool inDownload = fate_.percent(30);
    const bool atStore = !inDownload && fate_.percent(30);
    const U32 writes = fate_.below(inDownload ? writesOfAStart_ : longestBurst / 2);
    dieInAnotherProcess([&] {
      if (inDownload) onWrite_ = killAfter(writes);
      start(Start::killed);
      if (atStore) agent().stateDirectory->onStoreIs(killAfter<Tolvane::StoreHook>(writes));
      check();
      if (!atStore) agent().chips->onWrite = killAfter(writes);
    });
  }

  // SIGKILL at any instruction of a start or of the churn. The seed cannot say which.
  void killAtAnInstant() {
    const bool inStart = fate_.percent(30);
    const U32 nanoseconds = 1 + fate_.below(30'000'000);
    dieInAnotherProcess([&] {
      if (inStart) killIn(nanoseconds);
      start(Start::killed);
      check();
      killIn(nanoseconds);
    });
  }

  // A start killed at one write of each kind, and then another start: the chips end word for word as they
  // would have after that start alone. The kinds are the first and the last write of each store of the start
  // that a later one reads: the memory header, each block, each exact-match table and the end of their
  // region; the layout's record, copy and kept bytes; the header and the slots of each file of records.
  // After a join, where the start lays memory out anew, also a kill as the next start puts back what the
  // first kept. Other starts die at three of those.
  void killAtEachKindOfWrite() {
    const bool relaidOut = newLayout_;
    SCOPED_TRACE(relaidOut ? "kills at the first start after a join" : "kills at a start");
    stage_.agent.reset();
    // Wishes that change while no agent runs give the start withdrawals and requests to make, as its
    // allocator's responses and its records of deletes.
    for (U32 n = wishes_.below(longestBurst / 8); n > 0; --n) step(/*agentRuns=*/false);
    const Random wishes = wishes_, fate = fate_;
    const Sim::Image expected = startAlone();
    // A chip write after the start's requests and its audit finds every choice of the start in local memory:
    // the next start from a kill there is one after the start alone, which may choose otherwise among
    // competing requests, as any restart may. It must leave the chips as that start does.
    const bool killedOnceChosen = chipKills_ && chipWritesOfTheStart_.size() > choosingWrites_;
    const Sim::Image again = killedOnceChosen ? startAgain(wishes, fate) : expected;
    std::vector<std::pair<Pilko::String, Kill>> kills = killsOf(writesOfTheStart_);
    if (!relaidOut) {
      fate_.shuffle(kills);
      kills.resize(std::min<size_t>(kills.size(), 3));
    }
    if (chipKills_) std::ranges::move(killsOfTheDownload(), std::back_inserter(kills));
    // The start after a killed change of layout first puts back what it kept.
    if (relaidOut) {
      kills.push_back({"the putting back", {.local = U32(writesOfTheStart_.size() / 2), .again = true}});
    }
    std::vector<Sim::TemporaryDirectory> killedStates;
    for (U32 n = 0; n < kills.size() && !testing::Test::HasFailure(); ++n) {
      const auto& [kind, kill] = kills[n];
      SCOPED_TRACE(testing::Message() << "killed at " << kind);
      if (kill.again) {
        copyState(pristine_, state_);
        for (const U32 local : {*kill.local, 0U}) {
          wishes_ = wishes;
          fate_ = fate;
          dieAtWrite(local);
          if (testing::Test::HasFailure()) return;
        }
      } else {
        if (n % statesAtOnce == 0) {
          wishes_ = wishes;
          fate_ = fate;
          killedStates = statesAt(
              std::span(kills).subspan(n, std::min<size_t>(statesAtOnce, kills.size() - n)), expected);
        }
        moveState(killedStates[n % statesAtOnce], state_);
      }
      wishes_ = wishes;
      fate_ = fate;
      start(Start::replaced);
      check();
      expectImage(kill.chip >= choosingWrites_ ? again : expected);
      stage_.agent.reset();
    }
    if (testing::Test::HasFailure()) return;
    start(Start::replaced);
    check();
  }

  // As killAtEachKindOfWrite, and at two starts of a run also at the chip writes of their downloads: the
  // first start after a join, and one that the seed picks among those after the middle of the run, when a
  // FAP that joins is present too. A build without optimisation kills only the first start of its run so.
  void killAtEachKindOfChipWrite() {
    chipKills_ = killEveryStart_ || (VORN_OPTIMISED && newLayout_) ||
                 round_ == (rounds_ / 2 + 1 + seed_ % std::max<U32>(1, rounds_ / 2 - 1)) % rounds_;
    killAtEachKindOfWrite();
    chipKills_ = false;
  }

  // A line card comes up amid the churn, with what the FAP present holds at the bounds of its generation.
  void comeUp() {
    SCOPED_TRACE("FAP comes up");
    churn(wishes_.below(longestBurst / 8));
    const U8 fap = *std::exchange(stage_.comingUp, std::nullopt);
    newLayout_ = true;
    for (const auto& model : models_) model->blank(fap);
    plugIn(fap);
  }

  // A line card goes out amid the churn, and a fresh one of the same chip takes its place. Meanwhile the
  // switch serves the requests of the FAPs left; then the new chip is brought all that its FAP's status says.
  void swapLineCard() { lineCardOut(/*acrossStart=*/false); }

  // A line card goes out amid the churn and stays out across a start. Then the same card is put back, its
  // chip holding what it held when it went, or by fate a fresh chip: either way it must come to hold its
  // status and nothing else, and the next start is as hitless as any other.
  void lineCardOutAcrossStart() { lineCardOut(/*acrossStart=*/true); }

  // The downloads write what the single writes did, and bring it all back to a blank chip.
  void reloadChip() {
    SCOPED_TRACE("reload");
    const U8 fap = stage_.comingUp ? 0 : fate_.oneOf(faps);
    for (const Change& change : changesBy([&] { agent().bringUp(fap); })) {
      ASSERT_TRUE(anyModel(&Model::excusesInDownload, change)) << change;
    }
    churn(wishes_.below(longestBurst / 8));
    agent().chips->wipe(fap);
    for (const auto& model : models_) model->blank(fap);
    agent().bringUp(fap);
    churn(wishes_.below(longestBurst / 8));
    check();
  }

 private:
  // A switch of one FAP keeps its line card, and has that chip reloaded instead.
  void lineCardOut(bool acrossStart) {
    if (stage_.comingUp) return reloadChip();
    const U8 fap = fate_.oneOf(faps);
    SCOPED_TRACE(testing::Message() << "line card of FAP " << +fap
                                    << (acrossStart ? " out across a start" : " swapped"));
    {
      SCOPED_TRACE("while it is out");
      takeOut(fap);
      if (acrossStart) {
        start(fate_.percent(50) ? Start::restarted : Start::killed);
        churn(wishes_.below(longestBurst / 8));
      }
      check();
    }
    const bool fresh = !acrossStart || fate_.percent(30);
    SCOPED_TRACE(fresh ? "put back with a fresh chip" : "put back as it was");
    if (fresh) {
      agent().chips->wipe(fap);
      for (const auto& model : models_) model->blank(fap);
    }
    plugIn(fap);
    if (acrossStart) expectHitless(fate_.percent(50) ? Start::restarted : Start::killed);
  }

  static constexpr U32 longestBurst = 6000;
  // The killed states that the start alone leaves in one run: each is tens of megabytes of files.
  static constexpr size_t statesAtOnce = 32;
  static constexpr Zel::Seconds longestTimer = 0.01;
  using OnWrite = decltype(Sim::Chips::onWrite);

  // Where a start dies: at the local-memory write of that number, or at the chip write of that number; and
  // whether the next start dies too, as it puts back what the first one kept.
  struct Kill {
    std::optional<U32> local, chip;
    bool again = false;
  };

  // A store to a file of the state directory.
  struct Store {
    Pilko::String file;
    U64 offset = 0;
    bool operator==(const Store&) const = default;
    friend std::ostream& operator<<(std::ostream& out, const Store& store) {
      return out << store.file << '@' << store.offset;
    }
  };

  // The start alone, from a copy of the state that it found. Notes its writes to local memory.
  Sim::Image startAlone() {
    copyState(state_, pristine_);
    writesOfTheStart_.clear();
    chipWritesOfTheStart_.clear();
    if (chipKills_) {
      onWrite_ = [this](const Sim::Place& place, const auto&...) { chipWritesOfTheStart_.push_back(place); };
    }
    start(Start::replaced, [this](std::string_view file, U64 offset, U64) {
      writesOfTheStart_.push_back({Pilko::String(file), offset});
    });
    choosingWrites_ = chipWritesOfTheStart_.size();
    check();
    onWrite_ = nullptr;
    Sim::Image image = agent().chips->image();
    stage_.agent.reset();
    return image;
  }

  // The same start once more, after the start alone, with the same wishes and fate: it changes nothing that
  // the models do not excuse at a restart.
  Sim::Image startAgain(const Random& wishes, const Random& fate) {
    SCOPED_TRACE("the start again after the start alone");
    wishes_ = wishes;
    fate_ = fate;
    const std::vector<Change> changes = changesBy([&] { start(Start::replaced); });
    for (const Change& change : changes) {
      EXPECT_TRUE(anyModel(&Model::excuses, change, Start::replaced)) << change;
    }
    Sim::Image image = agent().chips->image();
    stage_.agent.reset();
    return image;
  }

  // The state that the start alone leaves as each kill's write is about to land, from the state that it
  // found, as a SIGKILL there would leave it: the files of the state directory are all mapped shared (local
  // memory, its layout, the ring, the records of exact-match deletes and the chips), so a copy made in the
  // write's callback holds every store before it, and the process keeps nothing of theirs that a kill could
  // lose. The start runs again as it did the first time, with the same wishes and fate. A kill that also
  // kills the next start is left to a child.
  std::vector<Sim::TemporaryDirectory> statesAt(std::span<const std::pair<Pilko::String, Kill>> kills,
                                                const Sim::Image& expected) {
    std::vector<Sim::TemporaryDirectory> states(kills.size());
    std::multimap<U32, U32> atLocal, atChip;
    for (U32 n = 0; n < kills.size(); ++n) {
      const Kill& kill = kills[n].second;
      if (!kill.again) (kill.local ? atLocal : atChip).emplace(kill.local ? *kill.local : *kill.chip, n);
    }
    const auto copyAt = [&](const std::multimap<U32, U32>& at, U32 write) {
      for (auto [n, end] = at.equal_range(write); n != end; ++n) copyState(state_, states[n->second]);
    };
    copyState(pristine_, state_);
    const std::vector<Store> writes = std::exchange(writesOfTheStart_, {});
    const std::vector<Sim::Place> chipWrites = std::exchange(chipWritesOfTheStart_, {});
    if (chipKills_) {
      onWrite_ = [&](const Sim::Place& place, const auto&...) {
        copyAt(atChip, chipWritesOfTheStart_.size());
        chipWritesOfTheStart_.push_back(place);
      };
    }
    start(Start::replaced, [&](std::string_view file, U64 offset, U64) {
      copyAt(atLocal, writesOfTheStart_.size());
      writesOfTheStart_.push_back({Pilko::String(file), offset});
    });
    check();
    onWrite_ = nullptr;
    agent().chips->onWrite = nullptr;
    EXPECT_EQ(writesOfTheStart_, writes) << "the start alone wrote other local memory the second time";
    EXPECT_EQ(chipWritesOfTheStart_, chipWrites) << "the start alone wrote other chip places the second time";
    EXPECT_TRUE(agent().chips->holds(expected)) << "the start alone left other chips the second time";
    stage_.agent.reset();
    return states;
  }

  // One kill for each kind of write of the start, by the blocks that its layout has.
  std::vector<std::pair<Pilko::String, Kill>> killsOf(const std::vector<Store>& writes) const {
    const auto kindOf = kindsOfStore();
    std::map<Pilko::String, std::pair<U32, U32>> firstAndLast;
    for (U32 n = 0; n < writes.size(); ++n) {
      const auto [at, added] = firstAndLast.try_emplace(kindOf(writes[n]), n, n);
      at->second.second = n;
    }
    std::vector<std::pair<Pilko::String, Kill>> kills;
    for (const auto& [kind, range] : firstAndLast) {
      kills.push_back({kind + ", its first write", {.local = range.first}});
      if (range.second != range.first) kills.push_back({kind + ", its last write", {.local = range.second}});
    }
    return kills;
  }

  // What a store lands in, by the layout that the start alone left: in local memory the header, a block, an
  // exact-match table or the end of their region; beside it the layout's record, the copy's header or the
  // bytes that it keeps; in a file of slots its header page or its slots. A build without optimisation, many
  // times slower, takes the exact-match region for one kind.
  std::function<Pilko::String(const Store&)> kindsOfStore() const {
    std::ifstream chunk(state_.path() + "/chunk-shadows.mem");
    // The end of the blocks, their count and their places.
    std::array<U32, 48> header{};
    chunk.read(reinterpret_cast<char*>(header.data()), sizeof header);
    const U32 totalSize = header[1];
    std::vector<U32> offsets(&header[3], &header[3] + std::min<U32>(header[2], header.size() - 3));
    // The exact-match tables follow the blocks, each behind its label, up to a word of zeros.
    std::map<U64, std::pair<U64, Pilko::String>> tables;
    for (U64 at = totalSize;;) {
      ShadowLib::TableManager::Label label{};
      chunk.seekg(static_cast<std::streamoff>(at));
      if (!chunk.read(reinterpret_cast<char*>(&label), sizeof label) || label.name[0] == 0) break;
      tables[at] = {at + label.blockBytes(), label.name.data()};
      at += label.blockBytes();
    }
    constexpr U64 recordBytes = 64, pageBytes = 4096;
    return [=](const Store& store) -> Pilko::String {
      const U64 offset = store.offset;
      if (store.file == "layout-shadows") {
        if (offset < recordBytes) return "the layout's record";
        return offset < pageBytes ? "the layout's copy" : "the layout's kept bytes";
      }
      if (store.file != "chunk-shadows")
        return store.file + (offset < pageBytes ? ", its header" : ", its slots");
      if (offset < sizeof header) return "the header";
      if (offset < totalSize) {
        return Zel::join({"block ", std::ranges::upper_bound(offsets, offset) - offsets.begin() - 1});
      }
      const auto table = tables.upper_bound(offset);
      if (VORN_OPTIMISED && table != tables.begin() && offset < std::prev(table)->second.first) {
        return "the exact-match table " + std::prev(table)->second.second;
      }
      return "the exact-match region";
    };
  }

  // And at the chip writes of the start: its first, and the first and a middle one of each table it writes on
  // each FAP. A build without optimisation, many times slower, makes do with the first of each.
  std::vector<std::pair<Pilko::String, Kill>> killsOfTheDownload() const {
    std::vector<std::pair<Pilko::String, Kill>> kills;
    if (!chipWritesOfTheStart_.empty()) kills.push_back({"the chips' first write", {.chip = 0}});
    std::map<std::tuple<U8, Sim::Space, U16, U16>, std::vector<U32>> byTable;
    for (U32 n = 0; n < chipWritesOfTheStart_.size(); ++n) {
      const Sim::Place& place = chipWritesOfTheStart_[n];
      byTable[{place.fap, place.space, place.table, place.instance}].push_back(n);
    }
    for (const auto& [table, numbers] : byTable) {
      const Pilko::String name =
          "the chips' " + testing::PrintToString(chipWritesOfTheStart_[numbers.front()]);
      if (numbers.front() != 0) kills.push_back({name + ", its first write", {.chip = numbers.front()}});
      if (VORN_OPTIMISED && numbers.size() > 2) {
        kills.push_back({name + ", a middle write", {.chip = numbers[numbers.size() / 2]}});
      }
    }
    return kills;
  }

  // A child starts an agent on the state as it is and dies at that local-memory write of its start.
  void dieAtWrite(U32 local) {
    Support::runUntilKilled([&] {
      start(Start::replaced, [writes = local](std::string_view, U64, U64) mutable {
        if (writes-- == 0) Support::killSelf();
      });
      check();
      Support::killSelf();
    });
  }

  // Names every differing place, up to a screenful: which tables and FAPs a fault reaches tells it apart.
  void expectImage(const Sim::Image& expected) const {
    if (stage_.agent->chips->holds(expected)) return;
    const Sim::Image image = stage_.agent->chips->image();
    constexpr U32 shown = 40;
    U32 differing = 0;
    testing::Message changes;
    const auto note = [&](const Change& change) {
      if (differing++ < shown) changes << '\n' << change;
    };
    for (const auto& [place, words] : expected) {
      const auto found = image.find(place);
      if (found == image.end() || found->second != words) {
        note({place, words, found == image.end() ? Sim::Words{} : found->second});
      }
    }
    for (const auto& [place, words] : image) {
      if (!expected.contains(place)) note({place, {}, words});
    }
    ADD_FAILURE() << differing << " places differ from those of the start alone, of " << expected.size()
                  << "; the chips hold " << image.size() << changes;
  }

  // File by file, leaving out the holes, of which local memory is mostly made.
  static void copyState(const Sim::TemporaryDirectory& from, const Sim::TemporaryDirectory& to) {
    namespace fs = std::filesystem;
    for (const auto& file : fs::directory_iterator(to.path())) fs::remove_all(file.path());
    for (const auto& file : fs::directory_iterator(from.path())) {
      const int in = open(file.path().c_str(), O_RDONLY | O_CLOEXEC);
      const int out =
          open((to.path() / file.path().filename()).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
      ASSERT_TRUE(in >= 0 && out >= 0) << file.path();
      const off_t size = lseek(in, 0, SEEK_END);
      ASSERT_EQ(ftruncate(out, size), 0);
      for (off_t data = lseek(in, 0, SEEK_DATA); data >= 0 && data < size;
           data = lseek(in, data, SEEK_DATA)) {
        const off_t hole = lseek(in, data, SEEK_HOLE);
        for (off_t from = data, to = data; from < hole;) {
          ASSERT_GT(copy_file_range(in, &from, out, &to, hole - from, 0), 0) << file.path();
        }
        data = hole;
      }
      close(in);
      close(out);
    }
  }

  // What `from` holds takes the place of what `to` held.
  static void moveState(const Sim::TemporaryDirectory& from, const Sim::TemporaryDirectory& to) {
    namespace fs = std::filesystem;
    for (const auto& file : fs::directory_iterator(to.path())) fs::remove_all(file.path());
    for (const auto& file : fs::directory_iterator(from.path())) {
      fs::rename(file.path(), to.path() / file.path().filename());
    }
  }

  template <class Hook = OnWrite>
  static Hook killAfter(U32 writes) {
    return [writes](const auto&...) mutable {
      if (writes-- == 0) Support::killSelf();
    };
  }

  static void killIn(U32 nanoseconds) {
    if (testing::Test::HasFailure()) return;
    sigevent event{.sigev_signo = SIGKILL, .sigev_notify = SIGEV_SIGNAL};
    const itimerspec delay{.it_value = {.tv_nsec = nanoseconds}};
    timer_t timer;
    ASSERT_EQ(timer_create(CLOCK_MONOTONIC, &event, &timer), 0);
    ASSERT_EQ(timer_settime(timer, 0, &delay, nullptr), 0);
  }

  // A child starts an agent and churns until it dies. The next agent is asked for all that the child wished.
  void dieInAnotherProcess(const std::function<void()>& startDoomedAgent) {
    SCOPED_TRACE("SIGKILL");
    stage_.agent.reset();
    const U32 steps = wishes_.below(longestBurst);
    Support::runUntilKilled([&] {
      startDoomedAgent();
      churn(steps);
      Support::killSelf();
    });
    for (U32 n = 0; n < steps; ++n) step(/*agentRuns=*/false);
    start(Start::replaced);
    check();
  }

  Sim::WholeSwitch& agent() { return *stage_.agent; }

  // The FAP's line card goes out amid the churn, and the switch serves the requests of the FAPs left.
  void takeOut(U8 fap) {
    churn(wishes_.below(longestBurst / 8));
    stage_.away = fap;
    agent().removeFap(fap);
    churn(wishes_.below(longestBurst / 8));
  }

  // A line card is put in for the FAP, and its chip is brought all that the FAP's status says.
  void plugIn(U8 fap) {
    stage_.away = std::nullopt;
    agent().addFap(fap, stage_.chipTypes[fap]);
    for (const auto& model : models_) model->cameUp(fap);
    agent().bringUp(fap);
    churn(wishes_.below(longestBurst / 8));
    check();
  }

  void step(bool agentRuns) { models_[wishes_.below(models_.size())]->step(wishes_, fullness_, agentRuns); }

  // Leaves the ring as it happens to be.
  void churn(U32 steps) {
    for (U32 n = 0; n < steps; ++n) {
      step(/*agentRuns=*/true);
      if (fate_.percent(3)) stir();
    }
  }

  void stir() {
    switch (fate_.below(4)) {
      case 0: agent().chips->hold(fate_.below(200)); break;
      case 1: agent().chips->release(); break;
      case 2: agent().time.advance(longestTimer); break;
    }
    agent().settle();
  }

  // Told of each store of the agent's start to local memory and the files beside it.
  void start(Start how, Tolvane::StoreHook onLocalStore = nullptr) {
    if (how == Start::restarted) {
      agent().stop();
    } else {
      stage_.agent.reset();
      std::vector chipTypes = stage_.chipTypes;
      for (const auto out : {stage_.comingUp, stage_.away}) {
        if (out) chipTypes[*out] = Hardware::ChipType::unknown;
      }
      stage_.agent = std::make_unique<Sim::WholeSwitch>(chipTypes, Sim::AgentOptions{state_.path()});
      agent().chips->onWrite = onWrite_;
      agent().stateDirectory->onStoreIs(std::move(onLocalStore));
      // As the agent does for the FAPs that it expects.
      agent().vornStatus->maxFapsIs(chipTypes.size());
    }
    for (const auto& model : models_) model->beforeStart(how, fate_);
    newLayout_ = false;
    agent().start();
    agent().stateDirectory->onStoreIs(nullptr);
    // The applications may be quicker than the download, or slower.
    if (fate_.percent(50)) stir();
    for (const auto& model : models_) model->afterStart(how, fate_);
    inStartup_ = true;
  }

  void check() {
    if (std::exchange(inStartup_, false)) agent().endStartup();
    agent().chips->release();
    agent().settle();
    agent().advance(longestTimer);
    for (const Sim::Ring* ring : {&agent().rings.vt, &agent().rings.vxlan, &agent().rings.ipv4Tt}) {
      EXPECT_EQ(ring->status->completedVersion(), ring->config->enqueueVersion());
    }
    if (writesOfAStart_ == 0) writesOfAStart_ = agent().chips->writes();
    for (const auto& model : models_) model->check();
    EXPECT_THAT(output_.logs(), testing::Not(testing::Contains("VORN_EVEC_STATE_INVALID")));
    output_.lines.clear();
  }

  void interrupt(Start how) {
    SCOPED_TRACE(how == Start::restarted ? "restart in flight" : "kill in flight");
    do {
      churn(wishes_.below(longestBurst / 8));
      for (U32 n = wishes_.below(longestBurst / 8); n > 0; --n) step(/*agentRuns=*/false);
      start(how);
    } while (fate_.percent(20));
    churn(wishes_.below(longestBurst / 8));
    check();
  }

  // The first start with a generation more lays local memory out anew, and carries every record over that the
  // new layout can hold: it too changes no word that the models do not excuse.
  void expectHitless(Start how) {
    SCOPED_TRACE(how == Start::restarted ? "hitless restart" : "hitless kill");
    const bool relaidOut = newLayout_;
    if (relaidOut) Zel::traceSettingIs("*/0");
    std::vector<Pilko::String> traces;
    const std::vector<Change> changes = changesBy([&] {
      start(how);
      traces = output_.traces();
    });
    if (relaidOut) Zel::traceSettingIs("");
    for (const Change& change : changes) {
      ASSERT_TRUE(anyModel(&Model::excuses, change, how))
          << change << (relaidOut ? "\nat the first start after a join, which traced " : "")
          << (relaidOut ? testing::PrintToString(traces) : "");
    }
  }

  bool anyModel(auto question, const auto&... arguments) const {
    return std::ranges::any_of(models_,
                               [&](const auto& model) { return std::invoke(question, model, arguments...); });
  }

  // Judges each write as it lands, up to the next check. Zeros where nothing was written change nothing.
  // Also of an agent that the action starts.
  std::vector<Change> changesBy(const std::function<void()>& action) {
    std::vector<Change> changes;
    onWrite_ = [&](const Sim::Place& place, const auto& before, const auto& after) {
      const bool blank = before.empty() && std::ranges::count(after, 0) == std::ssize(after);
      if (before != after && !blank) changes.push_back({place, before, after});
    };
    if (stage_.agent) agent().chips->onWrite = onWrite_;
    action();
    check();
    agent().chips->onWrite = onWrite_ = nullptr;
    return changes;
  }

  const U32 seed_;
  U32 round_ = 0, rounds_ = 0;
  Random wishes_;  // drawn from alike whether or not an agent runs
  Random fate_;
  const U32 firstEvent_ = fate_.below(100);
  U32 fullness_ = 0;
  U32 writesOfAStart_ = 0;
  bool inStartup_ = false;
  bool newLayout_ = false;  // until the first start after a FAP came up
  OnWrite onWrite_;         // for the chips of the next agent
  Zel::Capture output_;
  const Sim::TemporaryDirectory state_;
  const Sim::TemporaryDirectory pristine_;        // what a start that kills interrupt found
  std::vector<Store> writesOfTheStart_;           // where its writes to local memory land
  std::vector<Sim::Place> chipWritesOfTheStart_;  // and where its writes to the chips land
  U32 choosingWrites_ = 0;                        // those of them made before its requests
  bool chipKills_ = false;                        // whether it is killed at those too
  bool killEveryStart_ = false;                   // at every start of the chip-write kill runs
  Stage stage_;
  Models models_;
};

class WholeSwitch : public testing::TestWithParam<Generation> {
 protected:
  void play(const std::vector<Run::Event>& events) {
    // A build without optimisation is many times slower, and makes do with the beginning of the first run. A
    // FAP that comes up later has one run of each order.
    U32 first = 1, last = VORN_OPTIMISED && !joins(GetParam()) ? 3 : 1;
    const char* seeds = getenv("VORN_CHURN_SEEDS");
    const U32 rounds = VORN_OPTIMISED || seeds ? 8 : std::max<U32>(2, events.size());
    const char* starts = getenv("VORN_CHIP_KILL_STARTS");
    ASSERT_TRUE(!starts || std::string_view(starts) == "all") << "VORN_CHIP_KILL_STARTS can only be all";
    if (seeds) {
      const int given = sscanf(seeds, "%u-%u", &first, &last);
      ASSERT_GE(given, 1) << "VORN_CHURN_SEEDS must be a number or a range";
      if (given == 1) last = first;
    }
    for (U32 seed = first; seed <= last && !HasFailure(); ++seed) {
      // Said beforehand, since a failed assertion of the library ends the process.
      std::cout << "VORN_CHURN_SEEDS=" << seed << std::endl;
      Churn::Run(GetParam(), seed).play(events, rounds, /*killEveryStart=*/starts != nullptr);
    }
  }
};

TEST_P(WholeSwitch, Churn) {
  using R = Churn::Run;
  play({&R::restartInFlight, &R::killHitlessly, &R::reloadChip, &R::killInFlight, &R::restartHitlessly,
        &R::swapLineCard, &R::lineCardOutAcrossStart});
}

// The start after a swap, or after a line card was out across a start, is as hitless as any other.
TEST_P(WholeSwitch, LineCardSwap) {
  using R = Churn::Run;
  play({&R::swapLineCard, &R::restartHitlessly, &R::lineCardOutAcrossStart, &R::swapLineCard,
        &R::killHitlessly});
}

TEST_P(WholeSwitch, HitlessRestart) { play({&Churn::Run::restartHitlessly, &Churn::Run::killHitlessly}); }

TEST_P(WholeSwitch, KillAtAWrite) { play({&Churn::Run::killAtAWrite}); }

TEST_P(WholeSwitch, KillAtEachKindOfWrite) { play({&Churn::Run::killAtEachKindOfWrite}); }

// It takes 40 to 110 s a mix.
TEST_P(WholeSwitch, KillAtEachKindOfChipWrite) { play({&Churn::Run::killAtEachKindOfChipWrite}); }

TEST_P(WholeSwitch, KillAtAnInstant) { play({&Churn::Run::killAtAnInstant}); }

TEST_P(WholeSwitch, ChipReload) { play({&Churn::Run::reloadChip}); }

// The first run makes the few nodes that commands keep for the life of the process.
TEST_P(WholeSwitch, LeavesNoNodeBehind) {
  const auto run = [] {
    Churn::Run(GetParam(), /*seed=*/1).play({&Churn::Run::restartInFlight}, /*rounds=*/1);
  };
  run();
  const S32 nodes = Pilko::liveNodes;
  run();
  EXPECT_EQ(Pilko::liveNodes, nodes);
}

INSTANTIATE_TEST_SUITE_P(, WholeSwitch,
                         testing::Values(Generation::first, Generation::second, Generation::mixed,
                                         Generation::firstThenSecond, Generation::secondThenFirst,
                                         Generation::revisions),
                         testing::PrintToStringParamName());

}  // namespace
}  // namespace Churn
