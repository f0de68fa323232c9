#include <map>

#include "accessors/OutAcBank.h"
#include "tests/sim/Model.h"

namespace Churn {
namespace {

using namespace Hardware::VornTunnel;
using enum OutAcPool;

// Each slot is one key of one of two applications on one FAP, and edits in a pair of VLAN ids of its own.
// Variants are request counts.
class OutAcModel : public Model {
 protected:
  static constexpr Slot slots = 96;

  explicit OutAcModel(const Stage& stage) : Model(stage, slots, /*variants=*/2) {}

  static U8 fapOf(Slot slot) { return slot < slots ? slot % 2 : 0; }
  static U32 vidsOf(Slot slot) { return slot + 1; }
  static OutAcKey plainKey(Slot slot, OutAcPool pool) {
    return {{fapOf(slot)}, {EedbArrFormat::etpsAc, vidsOf(slot), 0, 0}, pool, 1 + slot / 2 % 2};
  }
  virtual OutAcKey keyOf(Slot slot) const = 0;

  Sim::OutAcSection& outAc() const { return agent().outAc; }
  void request(Slot slot, Variant variant) override { outAc().request(keyOf(slot), variant + 1); }
  void withdraw(Slot slot, Variant) override { outAc().withdraw(keyOf(slot)); }

  void expectNoOtherAnswers(size_t answers) const {
    size_t found = 0;
    for (const auto& [app, status] : outAc().appStatusDir->appStatus()) found += status->acEntry().size();
    EXPECT_EQ(found, answers);
  }
};

// The first generation learns nothing back: each start allocates afresh and clears nothing. Beside it a
// Jericho2 FAP is given nothing, since the allocation serves the first generation only.
class JerichoOutAcModel : public OutAcModel {
 public:
  explicit JerichoOutAcModel(const Stage& stage) : OutAcModel(stage) {
    if (stage.ballast) addBallast(commonPoolSize - 8);
  }

 private:
  static constexpr U32 commonPoolSize = 4097, firstL3Index = 4097, acPair = 1;
  using Owned = std::tuple<U8, OutAcPool, OutAcIndex>;

  static OutAcPool poolOf(Slot slot) { return slot < slots ? OutAcPool(slot / 4 % 3) : poolCommon; }
  // Those of the L3 pool compete for a few indices, and half of them take no other.
  OutAcKey keyOf(Slot slot) const override {
    OutAcKey key = plainKey(slot, poolOf(slot));
    if (key.pool() == poolL3Subinterface) {
      key.acIndexIs(firstL3Index + slot % 7);
      key.isL3SubIntfIs(slot / 12 % 2);
    }
    return key;
  }

  void request(Slot slot, Variant variant) override {
    OutAcModel::request(slot, variant);
    if (!outAc().outAcSm) return;
    if (isJericho2(fapOf(slot))) {
      if (isPresent(fapOf(slot))) {
        EXPECT_EQ(outAc().indexOf(keyOf(slot)), std::nullopt) << "slot " << slot << " was served";
      }
      return;
    }
    if (outAc().indexOf(keyOf(slot))) return;
    const OutAcKey key = keyOf(slot);
    const auto& free = outAc().outAcSm->allocSm()->fapMgrSet()->manager(fapOf(slot))->available(key.pool());
    EXPECT_TRUE(key.isL3SubIntf() ? !free.isBitSet(key.acIndex().value())
                                  : free.findBitInSetState(Ulo::IndexPreference::lowest) == free.null())
        << "slot " << slot << " was refused";
  }

  void started(Start) override {
    letAllGo();
    owned_.clear();
  }

  void expectInPlace() override {
    const std::set<Owned> before = std::exchange(owned_, {});
    for (const auto& [slot, variant] : wanted()) {
      const std::optional<OutAcIndex> index = outAc().indexOf(keyOf(slot));
      // Until its FAP comes up, the chip is not known.
      if (isJericho2(fapOf(slot)) && isPresent(fapOf(slot))) {
        EXPECT_EQ(index, std::nullopt) << "slot " << slot << " is served on a Jericho2";
        letGo(slot);
        continue;
      }
      EXPECT_TRUE(index || !holdsIndex(slot)) << "slot " << slot << " has lost its index";
      if (!index) continue;
      expectSteady(slot, index->value());
      EXPECT_TRUE(!keyOf(slot).isL3SubIntf() || index == keyOf(slot).acIndex());
      EXPECT_TRUE(owned_.emplace(fapOf(slot), poolOf(slot), *index).second) << *index << " has two owners";
      expectHolds({fapOf(slot), poolOf(slot), *index}, vidsOf(slot));
    }
    for (const Owned& released : before) {
      if (!owned_.contains(released)) expectHolds(released, 0);
    }
    expectNoOtherAnswers(owned_.size());
    expectRestFree();
  }

  void expectHolds(const Owned& owned, U32 vids) const {
    const auto& [fap, pool, index] = owned;
    if (isJericho2(fap) || !isPresent(fap)) return;
    const Sim::Decoded<Hardware::OutAcBank> row(
        chips().chipType(fap), chips().read(outAc().table.placeOf(fap, index, pool)), acPair);
    const U32 onChip = index.isAc0() ? row.ac0ActionVid1() | row.ac0ActionVid2() << 12
                                     : row.ac1ActionVid1() | row.ac1ActionVid2() << 12;
    EXPECT_EQ(onChip, vids) << index << " of " << pool << " on FAP " << +fap;
    EXPECT_EQ(outAc().table.acInfo->shadowOf(pool).acFormat(fap, index).word0(), vids);
  }

  void expectRestFree() const {
    constexpr std::pair<OutAcPool, U32> sizes[] = {
        {poolCommon, commonPoolSize}, {poolL3Subinterface, 4094}, {poolSviEgress, 8192}};
    for (const U8 fap : present()) {
      for (const auto& [pool, size] : sizes) {
        const auto& free = outAc().outAcSm->allocSm()->fapMgrSet()->manager(fap)->available(pool);
        U32 total = std::distance(owned_.lower_bound({fap, pool, 0}),
                                  owned_.lower_bound({fap, pool, OutAcIndex::invalid()}));
        for (U32 index = 0; index < free.size(); ++index) total += free.isBitSet(index);
        EXPECT_EQ(total, size) << pool << " on FAP " << +fap;
      }
    }
  }

  bool excuses(const Change& change, Start) const override {
    return !isJericho2(change.place.fap) && std::ranges::any_of(owned_, [&](const Owned& owned) {
      const auto& [fap, pool, index] = owned;
      return fap == change.place.fap && change.place == outAc().table.placeOf(fap, index, pool);
    });
  }

  std::set<Owned> owned_;
};

// Jericho2 learns its out-ACs back from the shadow, answers on a later turn, and clears no chip entry. A
// switch that a Jericho joins allocates for the first generation from its next start on, afresh at each
// start, and each allocation serves the FAPs of its own generation only.
class Jericho2OutAcModel : public OutAcModel {
 public:
  explicit Jericho2OutAcModel(const Stage& stage) : OutAcModel(stage) {}

 private:
  static constexpr U32 capacity = 32;

  // The wanted index is not heeded here: a start finds such a key by what its record keeps, as any other.
  static bool wantsIndex(Slot slot) { return slot % 11 == 4; }
  OutAcKey keyOf(Slot slot) const override {
    OutAcKey key = plainKey(slot, poolCommon);
    if (wantsIndex(slot)) key.acIndexIs(slot);
    return key;
  }

  void request(Slot slot, Variant variant) override {
    OutAcModel::request(slot, variant);
    ++demand_[fapOf(slot)];
    refused_.erase(slot);
  }
  void change(Slot slot, Variant, Variant to) override { OutAcModel::request(slot, to); }

  // The first generation's table must hold its reserved out-ACs.
  void prepare(Start) override {
    outAc().table.entriesPerBank =
        startedWith(/*jericho2=*/false) ? std::nullopt : std::optional<U32>(capacity / 2);
  }

  void started(Start) override {
    firstGenerationMode_ = startedWith(/*jericho2=*/false);
    if (firstGenerationMode_) letAllGo();
    for (auto& leftovers : leftovers_) leftovers.clear();
    for (const auto& [key, entry] : outAc().table.startupStatus->acEntry()) {
      const U8 fap = key.fapMask().firstFapId().value();
      ++demand_[fap];
      leftovers_[fap].emplace(entry.acIndex(), key.acFormat().word0());
    }
    for (const auto& [slot, variant] : wanted()) {
      if (!outAc().table.startupStatus->acEntryHas(plainKey(slot, poolCommon))) ++demand_[fapOf(slot)];
    }
    refused_.clear();
  }

  bool serves(U8 fap) const { return isJericho2(fap) != firstGenerationMode_; }

  void expectInPlace() override {
    std::set<OutAcIndex> owned[std::size(faps)];
    size_t answers = 0;
    for (const auto& [slot, variant] : wanted()) {
      SCOPED_TRACE(testing::Message() << "slot " << slot);
      const U8 fap = fapOf(slot);
      const std::optional<OutAcIndex> index = outAc().indexOf(keyOf(slot));
      answers += index.has_value();
      // Until its FAP comes up, the chip is not known.
      if (!isPresent(fap)) continue;
      if (!serves(fap)) {
        EXPECT_TRUE(!index || index == OutAcIndex::invalid()) << "served on a chip of the other generation";
        letGo(slot);
        continue;
      }
      if (firstGenerationMode_) {
        expectFirstGeneration(slot, index, owned[fap]);
        continue;
      }
      ASSERT_TRUE(index);
      if (index == OutAcIndex::invalid()) {
        EXPECT_FALSE(holdsIndex(slot));
        EXPECT_TRUE(!refused_.insert(slot).second || demand_[fap] > capacity)
            << "refused, though there is room";
        continue;
      }
      expectSteady(slot, index->value());
      EXPECT_TRUE(owned[fap].insert(*index).second) << *index << " has two owners";
      const Sim::Decoded<Hardware::OutAcBank> row(chips().chipType(fap), chips().read(placeOf(slot)));
      EXPECT_EQ(row.vlanEditVid1(), vidsOf(slot));
      EXPECT_EQ(shadow().acFormat(fap, *index).word0(), vidsOf(slot));
    }
    expectNoOtherAnswers(answers);
    for (const U8 fap : present()) {
      demand_[fap] = owned[fap].size();
      if (!serves(fap) || firstGenerationMode_) continue;
      EXPECT_EQ(outAc().blockAllocStatus->entriesInUse(fap), owned[fap].size());
      forgetTakenLeftovers(fap, owned[fap]);
      for (U32 index = 0; index < capacity; ++index) {
        const U32 vids = shadow().acFormat(fap, index).word0();
        const auto leftover = leftovers_[fap].find(index);
        EXPECT_TRUE(owned[fap].contains(index) || vids == 0 ||
                    (leftover != leftovers_[fap].end() && leftover->second == vids))
            << "the shadow keeps index " << index << " of FAP " << +fap;
      }
    }
  }

  // A leftover's record goes once a key takes its index or its own key is served at another.
  void forgetTakenLeftovers(U8 fap, const std::set<OutAcIndex>& owned) {
    std::set<U32> served;
    for (const OutAcIndex index : owned) served.insert(shadow().acFormat(fap, index).word0());
    std::erase_if(leftovers_[fap], [&](const auto& leftover) {
      return owned.contains(leftover.first) || served.contains(leftover.second);
    });
  }

  // Served at once, or refused with no answer where there is no room or the index that it wants was taken.
  void expectFirstGeneration(Slot slot, const std::optional<OutAcIndex>& index, std::set<OutAcIndex>& owned) {
    const U8 fap = fapOf(slot);
    if (!index) {
      EXPECT_TRUE(!holdsIndex(slot) && (demand_[fap] > capacity || wantsIndex(slot)))
          << "refused, though there is room";
      return;
    }
    expectSteady(slot, index->value());
    EXPECT_TRUE(owned.insert(*index).second) << *index << " has two owners";
    const Sim::Decoded<Hardware::OutAcBank> row(chips().chipType(fap), chips().read(placeOf(slot)), acPair);
    const U32 onChip = index->isAc0() ? row.ac0ActionVid1() | row.ac0ActionVid2() << 12
                                      : row.ac1ActionVid1() | row.ac1ActionVid2() << 12;
    EXPECT_EQ(onChip, vidsOf(slot)) << *index << " on FAP " << +fap;
    EXPECT_EQ(shadow().acFormat(fap, *index).word0(), vidsOf(slot));
  }

  VornEedbAcTable& shadow() const { return outAc().table.acInfo->shadowOf(poolCommon); }
  Sim::Place placeOf(Slot slot) const {
    return outAc().table.placeOf(fapOf(slot), *outAc().indexOf(keyOf(slot)));
  }

  bool excuses(const Change& change, Start) const override {
    return std::ranges::any_of(newlyPlaced(), [&](Slot slot) { return change.place == placeOf(slot); });
  }

  static constexpr U8 acPair = 1;
  // No fewer than the indices that can have been taken at one time since the last check.
  U32 demand_[std::size(faps)] = {};
  std::set<Slot> refused_;
  // The vids of each record that the last start found, by index: a record that nobody asked for again stays
  // until a key takes its index or its own key is served at another.
  std::map<OutAcIndex, U32> leftovers_[std::size(faps)];
  bool firstGenerationMode_ = false;
};

}  // namespace

// A switch allocates for the generation of the oldest chip present at its start.
void addOutAcModels(Models& models, const Stage& stage) {
  if (std::ranges::all_of(stage.chipTypes, isJericho2) ||
      (stage.comingUp && isJericho2(stage.chipTypes[0]))) {
    models.push_back(std::make_unique<Jericho2OutAcModel>(stage));
  } else {
    models.push_back(std::make_unique<JerichoOutAcModel>(stage));
  }
}

}  // namespace Churn
