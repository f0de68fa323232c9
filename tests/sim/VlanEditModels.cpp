#include "accessors/EvecEncapTable.h"
#include "accessors/EvecFormatTable.h"
#include "accessors/EvecMappingTable.h"
#include "accessors/EvecTable.h"
#include "accessors/FheiIveSizeReg.h"
#include "accessors/IvecTable.h"
#include "accessors/IvectTable.h"
#include "tests/sim/Model.h"

namespace Churn {
namespace {

using namespace Hardware::VornTunnel;
using namespace Hardware::Vorn;

// Edits go by number, from the three fields that all chips hold alike.
U32 editNumber(U32 outerTpid, U32 innerTpid, U32 tagsToRemove) {
  return outerTpid | innerTpid << 2 | tagsToRemove << 4;
}

template <class Format>
Format editOf(U32 number) {
  Format format;
  format.outerTpidIndexIs(number & 3);
  format.innerTpidIndexIs(number >> 2 & 3);
  format.tagsToRemoveIs(number >> 4 & 3);
  return format;
}

// A slot is an index in one of the two modes, and its variant an edit. The last two put a FAP into the TAP
// aggregation mode. Running out of formats is fatal by design, so there are few.
class EvecModel : public Model {
 public:
  explicit EvecModel(const Stage& stage) : Model(stage, firstModeSlot + std::size(faps), /*variants=*/20) {}

 private:
  static constexpr U32 profiles = 8, indices = 2 * profiles, firstModeSlot = 2 * indices;

  static EvecIndex indexOf(Slot slot) {
    return slot % indices < profiles ? EvecIndex(slot % profiles) : EvecIndex(slot % profiles, 2);
  }
  static EvecKey keyOf(Slot slot) { return {EvecFapMode(slot / indices), indexOf(slot)}; }
  Ptr<EvecAppConfig> configOf(Slot slot) const {
    return agent().evec.appConfigDir->appConfigIs(1 + slot % 3);
  }

  void request(Slot slot, Variant variant) override {
    if (slot >= firstModeSlot) return agent().evec.fapModeIs(slot - firstModeSlot, EvecFapMode::tapAgg);
    configOf(slot)->entryIs({keyOf(slot), editOf<EvecFormat>(variant + 1)});
  }
  void withdraw(Slot slot, Variant) override {
    if (slot >= firstModeSlot) return agent().evec.fapModeIs(slot - firstModeSlot, EvecFapMode::normal);
    configOf(slot)->entryDel(keyOf(slot));
  }
  bool goesBeforeStart(Slot, Start) const override { return true; }

  U32 editOnChip(U8 fap, const EvecIndex& index) const {
    if (isJericho2(fap)) {
      const auto mapping = chips().fields<Hardware::EvecMappingTable>(fap, index.hwIndex(fapTypeJericho2));
      const auto row = chips().fields<Hardware::EvecFormatTable>(fap, mapping.egressVlanEditCommand());
      return editNumber(row.outerTpidIndex(), row.innerTpidIndex(), row.tagsToRemove());
    }
    const auto row = chips().fields<Hardware::EvecTable>(fap, index.hwIndex(fapTypeJericho));
    return index.isEvec0()
               ? editNumber(row.entry0OuterTpidIdx(), row.entry0InnerTpidIdx(), row.entry0NTagsToRemove())
               : editNumber(row.entry1OuterTpidIdx(), row.entry1InnerTpidIdx(), row.entry1NTagsToRemove());
  }

  void expectInPlace() override {
    std::map<EvecFapMode, std::set<U32>> edits;
    for (Slot slot = 0; slot < firstModeSlot; ++slot) {
      const EvecKey key = keyOf(slot);
      const U32 edit = wanted().contains(slot) ? wanted().at(slot) + 1 : 0;
      if (edit != 0) edits[key.fapMode()].insert(edit);
      EXPECT_EQ(agent().evec.status->entry(key).format(), editOf<EvecFormat>(edit)) << key;
      for (const U8 fap : faps) {
        if (EvecFapMode(wanted().contains(firstModeSlot + fap)) != key.fapMode()) continue;
        EXPECT_EQ(editOnChip(fap, key.index()), edit) << key << " on FAP " << +fap;
      }
    }
    for (const auto& [mode, mapping] : agent().evec.mapping->fapModeEvecMapping()) {
      EXPECT_EQ(mapping->freeEvecHwIndexQueue().size(), 127 - edits[mode].size());
    }
  }

  // None of it is in local memory.
  bool excuses(const Change& change, Start start) const override {
    return start != Start::restarted &&
           (isIn<Hardware::EvecTable>(change.place) || isIn<Hardware::EvecMappingTable>(change.place) ||
            isIn<Hardware::EvecFormatTable>(change.place) || isIn<Hardware::EvecEncapTable>(change.place));
  }
};

// The first slots ask for an edit directly. The others have a profile apply two edits: a static profile on
// the first generation, a dynamic one where there is a Jericho2. (A mixed switch cannot use the static ones:
// it hands out indices that their rows cannot hold.)
class IvecModel : public Model {
 public:
  explicit IvecModel(const Stage& stage) : Model(stage, directSlots + profileSlots, /*variants=*/6) {}

 private:
  static constexpr U32 directSlots = 150, profileSlots = 8;
  static constexpr U32 tagFormats[] = {1, 3};

  static VtAppId appOf(Slot slot) { return 1 + slot % 8; }
  static IvecFormat formatOf(U32 number) {
    IvecFormat format = editOf<IvecFormat>(number);
    format.outerVidSrcIs(VidSource::outerTag);
    format.tpidProfileIs(number >> 6);
    return format;
  }
  // Neighbouring slots may ask for the same set, and so share a dynamic profile.
  static U32 numberOf(Slot slot, Variant variant, U32 tagFormat) {
    return slot % 4 + 30 * variant + tagFormat;
  }
  static IvecFormatSet editsOf(Slot slot, Variant variant) {
    return {{1, formatOf(numberOf(slot, variant, 1))}, {3, formatOf(numberOf(slot, variant, 3))}};
  }

  Sim::IvecSection& ivec() const { return agent().ivec; }
  IvecRequest requestOf(Slot slot, Variant variant) const {
    const IvecFormatSet edits = editsOf(slot, variant);
    if (!anyJericho2()) return {slot - directSlots, edits};
    return {ivec().profileStatus->iveProfileResponse({appOf(slot).value(), edits}).iveProfile(), edits};
  }

  void request(Slot slot, Variant variant) override {
    if (slot < directSlots) {
      ivec().directConfig->ivecDirectAppRequestSetIs(appOf(slot))->ivecFormatIs(formatOf(slot));
    } else if (anyJericho2()) {
      ivec().request(appOf(slot), editsOf(slot, variant));
    } else {
      ivec().config->ivecAppRequestSetIs(appOf(slot))->ivecRequestIs(requestOf(slot, variant));
    }
    // A request that is refused gives back the one index that it may have taken.
    if (ivec().ivecSm && !isServed(slot, variant)) {
      EXPECT_LE(ivec().ivecSm->freeIndexQueue().size(), slot >= directSlots)
          << "slot " << slot << " was refused";
    }
  }

  void withdraw(Slot slot, Variant variant) override {
    if (slot < directSlots) {
      ivec().directConfig->ivecDirectAppRequestSet(appOf(slot))->ivecFormatDel(formatOf(slot));
    } else if (anyJericho2()) {
      ivec().withdraw(appOf(slot), editsOf(slot, variant));
    } else {
      ivec().config->ivecAppRequestSet(appOf(slot))->ivecRequestDel(requestOf(slot, variant));
    }
  }

  void change(Slot slot, Variant from, Variant to) override {
    if (slot < directSlots) return;
    withdraw(slot, from);
    letGo(slot);
    request(slot, to);
  }

  // Only a running allocator can name a dynamic profile.
  bool goesBeforeStart(Slot slot, Start) const override { return slot < directSlots || !anyJericho2(); }

  void started(Start start) override {
    if (start != Start::restarted) letAllGo();
    retried_ = someRefused_;
  }

  IvecDirectResponse directAnswerTo(Slot slot) const {
    return ivec().directStatus->ivecDirectAppResponseSet(appOf(slot))->ivecDirectResponse(formatOf(slot));
  }
  bool isServed(Slot slot, Variant variant) const {
    if (slot < directSlots) return directAnswerTo(slot).success();
    return ivec().status->ivecAppResponseSet(appOf(slot))->ivecResponse(requestOf(slot, variant)).success();
  }

  void expectInPlace() override {
    // At a start the LLVP's requests compete with all others.
    someRefused_ = false;
    const auto llvp = ivec().directStatus->ivecDirectAppResponseSet(vtAppVttLlvp);
    for (const auto& [format, response] : llvp->ivecDirectResponse()) someRefused_ |= !response.success();
    edits_.clear();
    for (const auto& [slot, variant] : wanted()) {
      SCOPED_TRACE(testing::Message() << "slot " << slot);
      if (!isServed(slot, variant)) {
        EXPECT_FALSE(holdsIndex(slot));
        someRefused_ = true;
      } else if (slot < directSlots) {
        expectSteady(slot, directAnswerTo(slot).ivecIndex().value());
        for (const U8 fap : faps) expectEdit(fap, directAnswerTo(slot).ivecIndex().value(), slot);
      } else {
        expectProfile(slot, variant);
      }
    }

    // The reserved edits and the LLVP's do not take the outer tag's VLAN id.
    size_t mapped = 0;
    for (const auto& [format, index] : ivec().mapping->ivecIndex()) {
      mapped += format.outerVidSrc() == VidSource::outerTag;
    }
    EXPECT_EQ(mapped, edits_.size());
    EXPECT_EQ(ivec().mapping->ivecIndex().size() + ivec().ivecSm->freeIndexQueue().size(),
              anyJericho2() ? 128 : 64);
    EXPECT_LE(ivec().profileInfo->iveProfileContent().size(),
              std::distance(wanted().lower_bound(directSlots), wanted().end()));
  }

  void expectProfile(Slot slot, Variant variant) {
    const IveProfile profile = requestOf(slot, variant).iveProfile();
    expectSteady(slot, profile.value());
    for (const U8 fap : faps) {
      if (isJericho2(fap) != anyJericho2()) continue;
      const FapType fapType = agent().vornStatus->fapType(fap);
      for (const U32 tagFormat : tagFormats) {
        const IvectIndex key(profile, tagFormat);
        const auto row = chips().fields<Hardware::IvectTable>(fap, key.hwIndex(fapType));
        const U32 index =
            row.stringField(isJericho2(fap) ? Zel::join({"ivec", profile.value() % 8}) : "ivec", 0);
        expectEdit(fap, index, numberOf(slot, variant, tagFormat));
      }
    }
  }

  void expectEdit(U8 fap, U32 index, U32 number) {
    EXPECT_EQ(edits_.emplace(index, number).first->second, number) << index << " has two owners";
    if (!isJericho2(fap) && index >= IvecIndex::firstGenerationLimit) return;
    const auto row = chips().fields<Hardware::IvecTable>(fap, index);
    EXPECT_EQ(editNumber(row.outerTpidIndex(), row.innerTpidIndex(), row.tagsToRemove()), number % 64);
  }

  // None of it is in local memory, and any restart serves refused requests again.
  bool excuses(const Change& change, Start start) const override {
    return (start != Start::restarted || retried_) &&
           (isSizeRegister(change.place) || isIn<Hardware::IvecTable>(change.place) ||
            isIn<Hardware::IvectTable>(change.place));
  }
  bool isSizeRegister(const Sim::Place& place) const {
    return place.space == Sim::Space::registers && !isJericho2(place.fap) &&
           place.index == chips().placeOf<Hardware::FheiIveSizeReg>(place.fap, 0).index;
  }

  std::map<U32, U32> edits_;  // by index
  bool someRefused_ = false, retried_ = false;
};

}  // namespace

void addVlanEditModels(Models& models, const Stage& stage) {
  models.push_back(std::make_unique<EvecModel>(stage));
  models.push_back(std::make_unique<IvecModel>(stage));
}

}  // namespace Churn
