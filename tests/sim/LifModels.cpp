#include "tables/AradIhpLifTable.h"
#include "tests/sim/Model.h"

namespace Churn {
namespace {

using namespace Hardware::VornTunnel;
using Hardware::Vorn::VtAppId;

// Two applications share entries, whose variants are request counts. Two others ask for the same entries by
// unique key, and change them in place: one application cannot do both, since either answer would go to its
// `lifEntry`. The last slots publish external data.
class LifModel : public Model {
 public:
  explicit LifModel(const Stage& stage) : Model(stage, firstDataSlot + externalIds, /*variants=*/3) {}

 private:
  static constexpr U32 bankSize = 48;
  static constexpr U32 entries = 120, uniqueKeys = 21, externalIds = 4;
  static constexpr Slot firstUniqueSlot = 2 * entries, firstDataSlot = firstUniqueSlot + 2 * uniqueKeys;
  static constexpr LifType kinds[] = {LifType::acMp, LifType::labelProtocolOrLsp, LifType::vxlanVtep};
  static constexpr U32 wellKnownInBank[] = {12, 30, 0, 0};

  static bool isUnique(Slot slot) { return slot >= firstUniqueSlot; }
  static VtAppId appOf(Slot slot) { return (isUnique(slot) ? 3 : 1) + slot % 2; }
  static LifUniqueKey keyOf(Slot slot) { return (slot - firstUniqueSlot) / 2 + 1; }
  static U32 numberOf(Slot slot, Variant variant) {
    return isUnique(slot) ? keyOf(slot).value() + variant * std::size(kinds) : slot / 2;
  }

  static bool hasExternalData(U32 number) { return number % 7 == 3; }
  static bool isTooWideForShadow(U32 number) { return number % 13 == 5; }
  static U32 firstWordOf(U32 number) { return 0x1000 + number; }
  static AradLifEntry entryOf(U32 number) {
    AradLifEntry entry(kinds[number % std::size(kinds)], {firstWordOf(number)});
    entry.hasExternalInLifDataIs(hasExternalData(number));
    entry.additionalDataIs(hasExternalData(number) ? number % externalIds + 1 : 0x200 + number);
    entry.dataWordIs(5, isTooWideForShadow(number));
    return entry;
  }
  // A start knows an entry by what its record keeps of it, but for the data that an id named when it was
  // written.
  static AradLifEntry recorded(const AradLifEntry& entry) {
    AradLifEntry kept = AradIhpLifTable::recorded(entry);
    if (kept.hasExternalInLifData()) kept.additionalDataIs(0);
    return kept;
  }
  U32 additionalDataOf(U32 number) const {
    if (!hasExternalData(number)) return 0x200 + number;
    const auto published = wanted().find(firstDataSlot + number % externalIds);
    return published == wanted().end() ? 0 : 0x500 + published->second;
  }

  Sim::LifSection& lif() const { return agent().lif; }
  VornLifIndex answerTo(Slot slot) const {
    const auto status = lif().status(appOf(slot));
    return isUnique(slot) ? status->uniqueLifEntry(keyOf(slot)) : status->lifEntry(entryOf(slot / 2));
  }

  void request(Slot slot, Variant variant) override {
    if (slot >= firstDataSlot) {
      return lif().table.lifIndexToEntry->externalInLifDataIs(slot - firstDataSlot + 1, 0x500 + variant);
    }
    change(slot, variant, variant);
    // A refusal is not reconsidered, so a second application is told the same. In startup mode a request
    // that finds room only where survivors were waits for its end.
    if (!lif().lifSm || (!isUnique(slot) && requested().contains(slot ^ 1)) || answerTo(slot)) return;
    if (lif().lifSm->lifIndexMgr()->startupMode()) {
      waiting_.insert(slot);
    } else {
      expectFull(slot, variant);
    }
  }

  void change(Slot slot, Variant, Variant to) override {
    if (slot >= firstDataSlot) return request(slot, to);
    const auto config = lif().config(appOf(slot));
    const AradLifEntry entry = entryOf(numberOf(slot, to));
    isUnique(slot) ? config->uniqueReqIs(keyOf(slot), entry) : config->reqCountIs(entry, to + 1);
  }

  void withdraw(Slot slot, Variant) override {
    waiting_.erase(slot);
    if (slot >= firstDataSlot) {
      lif().table.lifIndexToEntry->externalInLifDataDel(slot - firstDataSlot + 1);
    } else if (isUnique(slot)) {
      lif().config(appOf(slot))->uniqueReqDel(keyOf(slot));
    } else {
      lif().config(appOf(slot))->reqCountDel(entryOf(slot / 2));
    }
  }

  void expectFull(Slot slot, Variant variant) const {
    // The banks are those of the oldest FAP at the start.
    const auto oldest =
        startedWith(/*jericho2=*/false) ? Hardware::Vorn::fapTypeJericho : Hardware::Vorn::fapTypeJericho2;
    const auto bank = entryOf(numberOf(slot, variant)).startingBank(oldest);
    EXPECT_EQ(lif().table.capacity->numEntriesInUse(bank), bankSize) << "slot " << slot << " was refused";
  }

  static std::vector<VornLifIndex> shadowedIndices() {
    std::vector<VornLifIndex> indices;
    for (U8 bank = 1; bank < AradLifBank::count; ++bank) {
      for (U32 index = wellKnownInBank[bank]; index < bankSize; ++index) indices.emplace_back(index, bank);
    }
    return indices;
  }

  void prepare(Start) override { lif().table.bankSize = bankSize; }

  // A survivor that is not requested again is never cleared. The banks follow the oldest FAP at the start.
  void started(Start) override {
    const bool firstGeneration = startedWith(/*jericho2=*/false);
    renumbered_ =
        std::exchange(firstGeneration_, firstGeneration).value_or(firstGeneration) != firstGeneration;
    if (renumbered_) letAllGo();
    for (const VornLifIndex& index : shadowedIndices()) {
      if (lif().table.shadow->lifEntry(index)) leftovers_.insert(index);
    }
  }

  void replayed(Start start) override {
    std::map<AradLifEntry, U32> copies;
    for (const auto& [index, held] : lif().table.startupLifIndexToEntry->lifEntryAndUniqueKey()) {
      if (!held.uniqueKey()) ++copies[recorded(held.entry())];
    }
    // A bank that has no room beside its survivors costs their claims nothing.
    EXPECT_TRUE(lif().lifSm->lifIndexMgr()->startupMode())
        << "startup mode has ended before the agent ended it";

    for (const auto& [slot, variant] : wanted()) {
      if (slot >= firstDataSlot) continue;
      if (start != Start::restarted || !isUnique(slot)) {
        const U32 number = slot / 2;
        // A unique index is known by the status, and after a kill by a record that another application's
        // key may share. The shadow knows a shared one by what it keeps of the entry, if it has no leftover
        // copy of that.
        if (isUnique(slot) || copies[recorded(entryOf(number))] > 1) {
          letGo(slot);
        }
      }
    }
  }

  void expectInPlace() override {
    // Startup mode has ended, and served those that waited for it as far as their banks had room.
    for (const Slot slot : std::exchange(waiting_, {})) {
      if (requested().contains(slot) && !answerTo(slot)) expectFull(slot, requested().at(slot));
    }
    std::map<VornLifIndex, Slot> owners;
    for (const auto& [slot, variant] : wanted()) {
      if (slot >= firstDataSlot) continue;
      const VornLifIndex index = answerTo(slot);
      expectAnswer(slot, index);
      if (!index) continue;
      const Slot owner = owners.emplace(index, slot).first->second;
      EXPECT_TRUE(owner == slot || (!isUnique(slot) && owner == (slot ^ 1))) << index << " has two owners";
      expectWritten(index, numberOf(slot, variant));
      leftovers_.erase(index);
    }
    for (Slot slot = 0; slot < firstDataSlot; ++slot) {
      EXPECT_TRUE(wanted().contains(slot) || !answerTo(slot)) << "slot " << slot << " still has an answer";
    }

    std::map<AradLifBank, U32> inUse;
    for (const VornLifIndex& index : shadowedIndices()) {
      inUse[index.startingBank()] += owners.contains(index);
      if (!owners.contains(index) && !leftovers_.contains(index)) expectCleared(index);
    }
    for (U8 bank = 0; bank < AradLifBank::count; ++bank) {
      EXPECT_EQ(lif().table.capacity->numEntriesInUse(bank), wellKnownInBank[bank] + inUse[bank]);
    }
  }

  void expectAnswer(Slot slot, const VornLifIndex& index) {
    if (!isUnique(slot) && wanted().contains(slot ^ 1)) {
      EXPECT_EQ(index, answerTo(slot ^ 1));
    }
    if (index || holdsIndex(slot)) expectSteady(slot, index.startingBank().value() << 20 | index.index());
  }

  bool hasDataRow(U8 fap, const VornLifIndex& index) const {
    return !isJericho2(fap) && index.startingBank().useExtendedLif();
  }
  // A first-generation chip that joins a switch that started with Jericho2 alone, whose extended banks have
  // no room for the rows that it needs. Their places may hold other entries.
  bool isLeftOut(U8 fap, const VornLifIndex& index) const {
    return hasDataRow(fap, index) && !startedWith(/*jericho2=*/false);
  }
  // The odd entry's data begins at bit 0 of the row, the even one's at bit 57.
  static U32 halfOf(const Sim::Words& dataRow, const VornLifIndex& index) {
    return index.index() % 2 ? dataRow.at(0) : dataRow.at(1) >> 25 | dataRow.at(2) << 7;
  }

  void expectWritten(const VornLifIndex& index, U32 number) const {
    SCOPED_TRACE(index);
    EXPECT_EQ(lif().table.shadow->lifEntry(index).dataWord(0), firstWordOf(number));
    EXPECT_EQ(lif().table.shadow->lifEntry(index).additionalData(), additionalDataOf(number));
    for (const U8 fap : present()) {
      const Sim::Words row = chips().read(lif().placeOf(fap, index));
      if (isLeftOut(fap, index)) {
        EXPECT_TRUE(row.empty() || row[0] != firstWordOf(number)) << "FAP " << +fap << " holds it";
        continue;
      }
      EXPECT_EQ(row.at(0), firstWordOf(number));
      if (isJericho2(fap)) {
        EXPECT_EQ(row.at(4), additionalDataOf(number));
      } else if (hasDataRow(fap, index)) {
        const Sim::Words dataRow = chips().read(lif().placeOf(fap, index.additionalDataLifIndex()));
        EXPECT_EQ(halfOf(dataRow, index), additionalDataOf(number));
      }
    }
  }

  // A release does not reach Jericho2.
  void expectCleared(const VornLifIndex& index) const {
    SCOPED_TRACE(index);
    EXPECT_FALSE(lif().table.shadow->lifEntry(index));
    EXPECT_FALSE(lif().table.lifIndexToEntry->lifEntryAndUniqueKeyHas(index));
    for (const U8 fap : present()) {
      const Sim::Words row = chips().read(lif().placeOf(fap, index));
      EXPECT_TRUE(isJericho2(fap) || isLeftOut(fap, index) || row.at(0) == 0);
    }
  }

  bool excuses(const Change& change, Start start) const override {
    if (start != Start::restarted && isExternalDataOnly(change)) return true;
    std::set<VornLifIndex> moved;
    for (const Slot slot : newlyPlaced()) moved.insert(answerTo(slot));
    // The layout of the other generation numbers the rows of the extended banks anew, and the writer writes
    // what the last agent left at the rows of this one.
    if (renumbered_) moved.insert(leftovers_.begin(), leftovers_.end());
    const U8 fap = change.place.fap;
    return std::ranges::any_of(moved, [&](const VornLifIndex& index) {
      if (change.place == lif().placeOf(fap, index)) return true;
      if (!hasDataRow(fap, index) || change.place != lif().placeOf(fap, index.additionalDataLifIndex())) {
        return false;
      }
      const VornLifIndex other(index.index() ^ 1, index.startingBank());
      return moved.contains(other) || change.before.empty() ||
             halfOf(change.before, other) == halfOf(change.after, other);
    });
  }

  // After a kill the data that an id names is back only once it is published again, and meanwhile the entry
  // is written with 0 in its place: no other word of its row changes, nor a half of the pair's row that holds
  // other data.
  bool isExternalDataOnly(const Change& change) const {
    const U8 fap = change.place.fap;
    if (change.before.empty()) return false;
    std::set<VornLifIndex> named;
    for (const auto& [slot, variant] : wanted()) {
      if (slot < firstDataSlot && hasExternalData(numberOf(slot, variant))) named.insert(answerTo(slot));
    }
    return std::ranges::any_of(named, [&](const VornLifIndex& index) {
      if (!index) return false;
      if (isJericho2(fap) && change.place == lif().placeOf(fap, index)) {
        Sim::Words before = change.before;
        before.at(4) = change.after.at(4);
        return before == change.after;
      }
      const VornLifIndex other(index.index() ^ 1, index.startingBank());
      return hasDataRow(fap, index) && change.place == lif().placeOf(fap, index.additionalDataLifIndex()) &&
             (named.contains(other) || halfOf(change.before, other) == halfOf(change.after, other));
    });
  }

  std::set<VornLifIndex> leftovers_;
  std::set<Slot> waiting_;               // for the end of startup mode
  std::optional<bool> firstGeneration_;  // at the last start
  bool renumbered_ = false;              // by the last start
};

// The five settings that rewrite well-known entries.
class WellKnownLifModel : public Model {
 public:
  explicit WellKnownLifModel(const Stage& stage) : Model(stage, settings, /*variants=*/1) {}

 private:
  enum Setting : Slot { mplsPipe, ecnPipe, vtepBridging, mcastEvpn, dot1q, settings };

  void set(Slot slot, bool on) const {
    using enum Mpls::Hardware::PropagationMode;
    const Sim::LifSection& lif = agent().lif;
    switch (slot) {
      case mplsPipe: return lif.mplsPropagation->propagationModeIs(on ? pipe : uniform);
      case ecnPipe: return lif.vxlanEcn->decapDscpEcnPipeModeIs(on);
      case vtepBridging: return lif.vtepBridging->vtepToVtepBridgingIs(on);
      case mcastEvpn: return lif.mcastEvpn->mcastEvpnStateEnabledIs(on);
      case dot1q: return lif.evpnMpls->vlanServiceDot1qEnabledIs(on);
    }
  }
  void request(Slot slot, Variant) override { set(slot, true); }
  void withdraw(Slot slot, Variant) override { set(slot, false); }
  bool goesBeforeStart(Slot, Start) const override { return true; }

  void expectInPlace() override {
    const auto& entries = agent().lif.table.wellKnownLifIndexToEntry->lifEntryAndUniqueKey();
    EXPECT_EQ(entries.size(), 42);
    for (const auto& [index, held] : entries) {
      for (const U8 fap : present()) {
        if (!reaches(fap, index, held.entry())) continue;
        Sim::Words expected(Sim::ChipMemory::maxWords);
        held.entry().writeToChipFormat(chips().chipType(fap), reinterpret_cast<U8*>(expected.data()));
        Sim::Words row = chips().read(agent().lif.placeOf(fap, index));
        row.resize(expected.size());
        EXPECT_EQ(row, expected) << index << " on FAP " << +fap;
      }
    }
  }

  bool reaches(U8 fap, const VornLifIndex& index, const AradLifEntry& entry) const {
    if (isJericho2(fap)) return entry.lifType() != LifType::ipTt;
    return index.startingBank() == AradLifBank::lifBankWellKnown() && entry.lifType() <= LifType::vxlanVtep;
  }

  // The (S, G) miss entry follows the bridging setting only at a start.
  void started(Start) override {
    const bool bridging = wanted().contains(vtepBridging);
    missEntryCaughtUp_ = std::exchange(startedBridging_, bridging) != bridging;
  }
  bool excuses(const Change& change, Start) const override {
    const VornLifIndex missEntry(19, AradLifBank::lifBankWellKnown());
    return missEntryCaughtUp_ && change.place == agent().lif.placeOf(change.place.fap, missEntry);
  }

  bool startedBridging_ = false, missEntryCaughtUp_ = false;
};

}  // namespace

void addLifModels(Models& models, const Stage& stage) {
  models.push_back(std::make_unique<LifModel>(stage));
  models.push_back(std::make_unique<WellKnownLifModel>(stage));
}

}  // namespace Churn
