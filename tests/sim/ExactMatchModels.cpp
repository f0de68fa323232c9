#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

#include "accessors/EsemMgmtReq.h"
#include "accessors/IsemMgmtReq.h"
#include "platform/agent/SemKeyViews.h"
#include "sem/AwayDeletes.h"
#include "sem/SemShadow.h"
#include "tests/sim/Model.h"

namespace Churn {
namespace {

using namespace Hardware::VornTunnel;
using namespace Hardware::Vorn;
using Hardware::EsemMgmtReq, Hardware::IsemMgmtReq;
using enum SemKeyType;
using enum VornMdb::PhysicalTableId;

// The results of an exact-match table, by key number.
using Results = std::map<U32, U32>;

// The keys of one type. Each has two slots: one for all FAPs and one for FAP 0, which collide; or one for
// each FAP; or just the first. A variant is the result.
class SemModel : public Model {
 public:
  SemModel(const Stage& stage, SemKeyType keyType, U32 keys)
      : Model(stage, 2 * keys, /*variants=*/3), keyType_(keyType), keys_(keys) {}

 private:
  static constexpr U8 allFaps = 127;
  // What a table of the first generation takes here.
  static constexpr U32 tableSize = 24;
  using Memory = std::tuple<U8, VornMdb::PhysicalTableId, U8>;

  static U32 numberOf(Slot slot) { return slot / 2; }
  // The generations take different ESEM results, so no such entry is for all FAPs of a mixed switch.
  std::optional<U8> scopeOf(Slot slot) const {
    const bool mixedEsem = keyType_ == esemVsiVd && anyJericho2() != allJericho2();
    if (mixedEsem || numberOf(slot) % 4 == 1) return slot % 2;
    if (slot % 2 == 0) return allFaps;
    return numberOf(slot) % 4 == 0 ? std::optional<U8>(0) : std::nullopt;
  }
  bool reaches(Slot slot, U8 fap) const { return scopeOf(slot) == allFaps || scopeOf(slot) == fap; }

  SemKey keyOf(U32 number) const {
    if (keyType_ == esemVsiVd) return SemKey(keyType_, number << 12);
    if (keyType_ != isemInAc) return SemKey(keyType_, number);
    ISemKeyInAc key;
    key.tagFormatIs(ISemKeyInAc::TagFormat::outerTag);
    key.vidIs(number);
    return key;
  }
  SemKeyAndFap entryOf(Slot slot) const { return {keyOf(numberOf(slot)), *scopeOf(slot)}; }

  U32 resultOf(Slot slot, Variant variant) const { return 1 + variant + 4 * (slot % 2); }
  SemPayload payloadOf(Slot slot, Variant variant) const {
    if (keyType_ == esemVsiVd && isJericho2(slot % 2)) {
      EsemPayloadEtpsAcStat payload;
      payload.statObjectIdIs(resultOf(slot, variant));
      return payload;
    }
    SemPayloadBasic payload;
    payload.valueIs(resultOf(slot, variant));
    return payload;
  }

  const Sim::SemSection::Table& table() const { return agent().sem.tableOf(keyOf(0)); }
  const SemShadowTable& shadow() const { return *agent().semShadow->table(keyType_); }

  void request(Slot slot, Variant variant) override {
    if (scopeOf(slot)) table().config->configIs(entryOf(slot), payloadOf(slot, variant));
  }
  void withdraw(Slot slot, Variant) override {
    if (!scopeOf(slot)) return;
    table().config->configDel(entryOf(slot));
  }

  bool losesRequests(Start) const override { return true; }
  bool goesBeforeStart(Slot, Start) const override { return false; }
  void prepare(Start) override { agent().sem.tableSize = tableSize; }

  void started(Start) override { collidedBefore_ = collided_; }

  std::vector<Memory> memories() const {
    std::vector<Memory> all;
    for (const U8 fap : present()) {
      if (keyType_ == esemVsiVd) {
        all.emplace_back(fap, physicalTableEsem, 0);
        if (chips().chipType(fap) == Hardware::ChipType::bcm88680A0) {
          all.emplace_back(fap, physicalTableEsem, 1);
        }
      } else if (!isJericho2(fap)) {
        all.emplace_back(fap, keyType_ == isemInAc ? Sim::isemB : Sim::isemA, 0);
      } else if (keyType_ == isemInAc) {
        all.emplace_back(fap, physicalTableIsem1, 0);
      } else {
        all.emplace_back(fap, physicalTableIsem2, 0);
        all.emplace_back(fap, physicalTableIsem3, 0);
      }
    }
    return all;
  }

  // The number and result of a request as a chip got it, unless its key is of another type.
  std::optional<std::pair<U32, U32>> decode(const Memory& memory, const Sim::Words& words) const {
    const auto& [fap, table, core] = memory;
    const Hardware::ChipType chipType = chips().chipType(fap);
    if (keyType_ == esemVsiVd) {
      const Sim::Decoded<EsemMgmtReq> request(chipType, words, core);
      if (isJericho2(fap)) return {{request.fodo(), request.statObjectId()}};
      return {{request.esemKey() >> 12, request.esemPayload()}};
    }
    if (!isJericho2(fap)) {
      const Sim::Decoded<IsemMgmtReq> request(chipType, words);
      return {{keyType_ == isemInAc ? request.isemKeyInAcVid() : request.isemKey() & 0xfff,
               request.isemPayload()}};
    }
    const U8 variant = keyOf(0).asicUtilsVariant(chipTypeToFapRevMajor(chipType), table);
    Sim::Words padded = words;
    padded.resize(Sim::ChipMemory::maxWords);
    if (!IsemMgmtReq::isIsemMgmtReq(chipType, reinterpret_cast<const U8*>(padded.data()),
                                    IsemMgmtReq::storageBytes, variant)) {
      return std::nullopt;
    }
    const Sim::Decoded<IsemMgmtReq> request(chipType, words, variant);
    switch (keyType_) {
      case isemInAc: return {{request.sVid(), request.inLif()}};
      case isemInnerEth: return {{request.vlanDomain(), request.inLif()}};
      default: return {{request.mplsLabel() << 1 | request.mplsBos(), request.inLif()}};
    }
  }

  Results onChip(const Memory& memory) const {
    const auto& [fap, table, core] = memory;
    Results results;
    for (const auto& [place, words] : chips().exactMatch(fap, table, core)) {
      if (const auto entry = decode(memory, words)) results.insert(*entry);
    }
    return results;
  }

  void expectInPlace() override {
    Results expected[std::size(faps)];
    std::map<U8, U32> used;
    std::vector<Slot> overflowing;
    collided_.clear();
    size_t entries = 0;
    for (const auto& [slot, variant] : wanted()) {
      if (!scopeOf(slot)) continue;
      SCOPED_TRACE(entryOf(slot));
      ++entries;
      const SemTableStatusEntry status = table().status->status(entryOf(slot));
      EXPECT_EQ(status.payload(), payloadOf(slot, variant));
      if (status.status() == SemTableAddStatus::success) {
        ++used[*scopeOf(slot)];
        for (const U8 fap : present()) {
          EXPECT_TRUE(!reaches(slot, fap) ||
                      expected[fap].emplace(numberOf(slot), resultOf(slot, variant)).second);
        }
        continue;
      }
      if (status.status() == SemTableAddStatus::full) {
        overflowing.push_back(slot);
      } else {
        EXPECT_EQ(numberOf(slot) % 4, 0) << "it has nothing to collide with";
        if (status.status() == SemTableAddStatus::keysCollide) collided_.insert(numberOf(slot));
      }
    }
    EXPECT_EQ(table().status->status().size() - othersInTable(), entries);

    for (const Slot slot : overflowing) {
      EXPECT_FALSE(hasRoom(used, *scopeOf(slot))) << entryOf(slot) << " is kept out of a table with room";
    }
    for (const Memory& memory : memories()) expectHolds(memory, expected[std::get<0>(memory)]);
  }

  size_t othersInTable() const {
    size_t others = 0;
    for (const auto& [entry, status] : table().status->status()) others += entry.key().keyType() != keyType_;
    return others;
  }

  bool hasRoom(std::map<U8, U32> used, U8 scope) const {
    if (keyType_ == isemInnerEth) {
      return used[allFaps] + used[0] + used[1] < shadow().managedTable()->helper()->numEntries();
    }
    if (allJericho2() || (keyType_ == esemVsiVd && scope == allFaps)) return true;
    const U32 common = keyType_ == esemVsiVd ? 0 : used[allFaps];
    return common + (scope == allFaps ? std::max(used[0], used[1]) : used[scope]) < tableSize;
  }

  void expectHolds(const Memory& memory, const Results& expected) {
    const auto& [fap, table, core] = memory;
    SCOPED_TRACE(testing::Message() << keyType_ << " in " << table << " of FAP " << +fap);
    EXPECT_EQ(onChip(memory), expected);
    for (U32 number = 0; number < keys_; ++number) {
      EXPECT_EQ(shadow().payload(fap, keyOf(number)) != SemPayload(), expected.contains(number)) << number;
    }
  }

  // An entry that collided is not tried again until it changes, but a start asks for it anew: where what it
  // collided with has gone meanwhile, it is served then. Nothing else of a table changes at a start.
  bool excuses(const Change& change, Start) const override {
    for (const Memory& memory : memories()) {
      const auto& [fap, table, core] = memory;
      if (!change.place.inTableOf(Sim::Place::exactMatch(fap, table, core))) continue;
      const auto entry = decode(memory, change.after.empty() ? change.before : change.after);
      return entry && collidedBefore_.contains(entry->first);
    }
    return false;
  }

  const SemKeyType keyType_;
  const U32 keys_;
  // At the last check, and at the last one before the last start.
  std::set<U32> collided_, collidedBefore_;
};

// Nothing of the LEM outlasts a start, so an entry that is not asked for again may stay on the chips; one
// whose delete a kill kept from them, or that a FAP away missed, is deleted from them.
//
// What may stay is what the runs before were asked for last, but on no chip that has been blank since. The
// run before a replaced start is not one that this model followed (a child that was killed, or the start
// whose state a copy stands for), so the model writes down what it asks, in a file of the state directory
// that outlives a kill as the chips and the library's records do: at each start, the keys that may stay ('~'
// and the key) and those of them that a FAP cannot hold ('!', the key, '@' and the FAP); then each request
// and withdrawal as it begins ('+' or '-' and the key) and once it has returned ('.'), and each chip that is
// made blank ('b' and the FAP). Each line is one write, which a kill lands whole or not at all.
class LemModel : public Model {
 public:
  static constexpr Slot slots = 24;

  explicit LemModel(const Stage& stage) : Model(stage, slots, /*variants=*/3) {}
  LemModel(const LemModel&) = delete;
  LemModel& operator=(const LemModel&) = delete;
  ~LemModel() override {
    if (log_ >= 0) close(log_);
  }

 private:
  void request(Slot slot, Variant variant) override {
    note('+', slot);
    agent().lem.config->configIs(LemKey(slot), LemPayload(variant + 1));
    asked(slot);
    note('.');
  }
  void withdraw(Slot slot, Variant) override {
    note('-', slot);
    agent().lem.config->configDel(LemKey(slot));
    withdrawn(slot);
    note('.');
  }

  // A key asked for may reach every chip.
  void asked(Slot slot) {
    configured_.insert(slot);
    for (std::set<U32>& keys : notOn_) keys.erase(slot);
  }
  // Only a key that this run was asked for is deleted.
  void withdrawn(Slot slot) {
    if (configured_.erase(slot)) notAskedAgain_.erase(slot);
  }
  void blank(U8 fap) override {
    blanked(fap);
    note('b', fap);
  }
  // What the chip held is gone; what this run asks for comes back with the FAP's download.
  void blanked(U8 fap) {
    std::set<U32>& keys = notOn_.at(fap);
    keys.clear();
    std::ranges::set_difference(notAskedAgain_, configured_, std::inserter(keys, keys.end()));
  }

  bool losesRequests(Start) const override { return true; }
  bool goesBeforeStart(Slot, Start) const override { return false; }

  void prepare(Start start) override {
    if (start == Start::replaced) readLog();
    notAskedAgain_.merge(std::exchange(configured_, {}));
    beginLog();
  }

  Pilko::String logPath() const { return agent().stateDirectory->pathOf("lem-requests"); }

  // What may stay at this start, in a file of its own that then takes the log's place at once.
  void beginLog() {
    if (log_ >= 0) close(log_);
    std::string text;
    for (const Slot slot : notAskedAgain_) text += '~' + std::to_string(slot) + '\n';
    for (const U8 fap : faps) {
      for (const Slot slot : notOn_[fap])
        text += '!' + std::to_string(slot) + '@' + std::to_string(fap) + '\n';
    }
    const Pilko::String path = logPath(), fresh = path + ".new";
    const int out = open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(out, 0) << fresh;
    ASSERT_EQ(write(out, text.data(), text.size()), std::ssize(text));
    close(out);
    ASSERT_EQ(rename(fresh.c_str(), path.c_str()), 0) << path;
    log_ = open(path.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(log_, 0) << path;
  }

  void note(char what, std::optional<U32> slot = std::nullopt) const {
    const std::string line = what + (slot ? std::to_string(*slot) : "") + '\n';
    ASSERT_EQ(write(log_, line.data(), line.size()), std::ssize(line));
  }

  // The run before as its log leaves it, whatever this process knew of it.
  void readLog() {
    notAskedAgain_.clear();
    configured_.clear();
    for (std::set<U32>& keys : notOn_) keys.clear();
    std::ifstream in(logPath());
    std::optional<std::pair<char, Slot>> begun;
    for (std::string line; std::getline(in, line);) {
      const Slot slot = line.size() > 1 ? std::stoul(line.substr(1)) : 0;
      switch (line.at(0)) {
        case '~': notAskedAgain_.insert(slot); break;
        case '!': notOn_.at(std::stoul(line.substr(line.find('@') + 1))).insert(slot); break;
        case 'b': blanked(slot); break;
        case '+':
        case '-': begun = {line[0], slot}; break;
        default:
          ASSERT_TRUE(begun.has_value()) << "a step ends that did not begin";
          begun->first == '+' ? asked(begun->second) : withdrawn(begun->second);
          begun.reset();
      }
    }
    if (begun) cutShort(begun->second);
  }

  // The kill fell inside a request or a withdrawal of the key, anywhere from before the library heard of it
  // to after it returned. The library writes a delete to its record before it queues the delete, and an add
  // takes the key out of the record before it queues the add; nothing of either reached a chip, since the
  // ring is drained on a later turn of the loop and a kill loses what it holds. So while the record holds
  // the key, this start sends its delete to every chip; otherwise nothing deletes it, and a chip that held
  // it may hold it still.
  void cutShort(Slot slot) {
    const AwayDeletes record(*agent().stateDirectory, "away-LemTable", awayKeys);
    // As the record keeps a LEM key: its low word, then its high one.
    AwayDeletes::Key key{};
    const U64 low = LemKey(slot).low();
    std::memcpy(key.data(), &low, sizeof low);
    if (record.faps(/*table=*/0, key)) {
      configured_.erase(slot);
      notAskedAgain_.erase(slot);
    } else {
      configured_.insert(slot);
    }
  }

  Results onChip(U8 fap) const {
    Results results;
    for (const auto& [place, words] : chips().exactMatch(fap, physicalTableLem)) {
      results[place.index] = words[0];
    }
    return results;
  }

  void expectInPlace() override {
    Results expected;
    for (const auto& [slot, variant] : wanted()) {
      expected[slot] = variant + 1;
      notAskedAgain_.erase(slot);
      EXPECT_EQ(agent().lem.status->status(LemKey(slot)),
                LemTableStatusEntry(LemTableAddStatus::lemSuccess, LemPayload(variant + 1)));
    }
    EXPECT_EQ(agent().lem.status->status().size(), expected.size());
    EXPECT_EQ(agent().lem.shadow->entryCount(), expected.size());
    for (const U8 fap : present()) {
      Results found = onChip(fap);
      for (const U32 key : notAskedAgain_) {
        if (!notOn_[fap].contains(key)) found.erase(key);
      }
      EXPECT_EQ(found, expected) << "the LEM of FAP " << +fap;
    }
  }

  // The slots of the record that the library keeps of LEM deletes.
  static constexpr U32 awayKeys = 1 << 16;

  std::set<U32> configured_, notAskedAgain_;
  // By FAP, the keys that may stay but not on its chip, which has been blank since they were last asked for.
  std::array<std::set<U32>, std::size(faps)> notOn_;
  int log_ = -1;
};

}  // namespace

void addExactMatchModels(Models& models, const Stage& stage) {
  for (const SemKeyType keyType : {isemMplsLabel, isemInAc, esemVsiVd}) {
    models.push_back(std::make_unique<SemModel>(stage, keyType, /*keys=*/40));
  }
  if (std::ranges::all_of(stage.chipTypes, isJericho2)) {
    models.push_back(std::make_unique<SemModel>(stage, isemInnerEth, /*keys=*/150));
  }
  models.push_back(std::make_unique<LemModel>(stage));
}

}  // namespace Churn
