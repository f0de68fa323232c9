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

// Edits go by number, from the three fields that all chips have. The generations and chips differ in how many
// TPID indices they take.
U32 editNumber(U32 outerTpid, U32 innerTpid, U32 tagsToRemove) {
  return outerTpid | innerTpid << 4 | tagsToRemove << 8;
}
U32 tpidsOf(U32 number) { return std::max(number & 15, number >> 4 & 15); }
// What a chip would hold of an edit whose TPID indices it lacks, if the fill cut them to fit.
U32 cutTo(U32 limit, U32 number) { return (number & ~0xffu) | (number & limit) | (number >> 4 & limit) << 4; }

template <class Format>
Format editOf(U32 number) {
  Format format;
  format.outerTpidIndexIs(number & 15);
  format.innerTpidIndexIs(number >> 4 & 15);
  format.tagsToRemoveIs(number >> 8 & 3);
  return format;
}

// The highest TPID index of each chip's egress edits.
U32 evecTpidLimit(Hardware::ChipType chipType) {
  using enum Hardware::ChipType;
  if (isJericho2(chipType)) return 15;
  return chipType == bcm88375A0 ? 3 : 7;
}

// A slot is an index in one of the two modes, and its variant an edit. The last two put a FAP into the TAP
// aggregation mode. Running out of formats is fatal by design, so there are few. The last variants reach the
// TPID indices that all chips present at the start take, which a chip that comes up later may lack.
class EvecModel : public Model {
 public:
  explicit EvecModel(const Stage& stage) : Model(stage, firstModeSlot + std::size(faps), /*variants=*/20) {
    tpidLimit_ = leastTpidLimit();
  }

 private:
  static constexpr U32 profiles = 8, indices = 2 * profiles, firstModeSlot = 2 * indices;

  static EvecIndex indexOf(Slot slot) {
    return slot % indices < profiles ? EvecIndex(slot % profiles) : EvecIndex(slot % profiles, 2);
  }
  static EvecKey keyOf(Slot slot) { return {EvecFapMode(slot / indices), indexOf(slot)}; }
  Ptr<EvecAppConfig> configOf(Slot slot) const {
    return agent().evec.appConfigDir->appConfigIs(1 + slot % 3);
  }
  U32 leastTpidLimit() const {
    U32 limit = 15;
    for (const U8 fap : present()) limit = std::min(limit, evecTpidLimit(chipTypeOf(fap)));
    return limit;
  }
  U32 editOf(Variant variant) const {
    const U32 number = variant + 1;
    if (variant < 16) return editNumber(number & 3, number >> 2 & 3, number >> 4);
    return editNumber(tpidLimit_ - (variant - 16), tpidLimit_, 1);
  }

  void request(Slot slot, Variant variant) override {
    if (slot >= firstModeSlot) return agent().evec.fapModeIs(slot - firstModeSlot, EvecFapMode::tapAgg);
    configOf(slot)->entryIs({keyOf(slot), Churn::editOf<EvecFormat>(editOf(variant))});
  }
  void withdraw(Slot slot, Variant) override {
    if (slot >= firstModeSlot) return agent().evec.fapModeIs(slot - firstModeSlot, EvecFapMode::normal);
    configOf(slot)->entryDel(keyOf(slot));
  }
  bool goesBeforeStart(Slot, Start) const override { return true; }

  // The agent gives a FAP that comes up its mode.
  void cameUp(U8 fap) override {
    agent().evec.fapModeIs(fap, EvecFapMode(wanted().contains(firstModeSlot + fap)));
  }

  // 0 for a row that was never written.
  U32 editOnChip(U8 fap, const EvecIndex& index) const {
    if (!isJericho2(fap) && chips().row<Hardware::EvecTable>(fap, index.hwIndex(fapTypeJericho)).empty())
      return 0;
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
      const U32 edit = wanted().contains(slot) ? editOf(wanted().at(slot)) : 0;
      const EvecFormat told = agent().evec.status->entry(key).format();
      // Refused where a chip present lacks it, which leaves what the key held before; and dropped from every
      // chip once one that lacks it comes up.
      if (edit != 0 && tpidsOf(edit) > leastTpidLimit() && told != Churn::editOf<EvecFormat>(edit)) {
        for (const U8 fap : present()) {
          EXPECT_NE(editOnChip(fap, key.index()), edit) << key << " on FAP " << +fap;
        }
        if (told != EvecFormat()) {
          edits[key.fapMode()].insert(
              editNumber(told.outerTpidIndex(), told.innerTpidIndex(), told.tagsToRemove()));
        }
        continue;
      }
      if (edit != 0) edits[key.fapMode()].insert(edit);
      EXPECT_EQ(told, Churn::editOf<EvecFormat>(edit)) << key;
      for (const U8 fap : present()) {
        if (EvecFapMode(wanted().contains(firstModeSlot + fap)) != key.fapMode()) continue;
        const U32 limit = evecTpidLimit(chips().chipType(fap));
        if (tpidsOf(edit) <= limit) {
          EXPECT_EQ(editOnChip(fap, key.index()), edit) << key << " on FAP " << +fap;
        } else {
          EXPECT_NE(editOnChip(fap, key.index()), cutTo(limit, edit)) << key << " is cut on FAP " << +fap;
        }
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

  U32 tpidLimit_ = 0;
};

// The first slots ask for an edit directly. The others have a profile apply two edits: a static profile on
// the first generation, a dynamic one where there is a Jericho2 from the start. (A switch that has both from
// the start cannot use the static ones: it hands out indices that their rows cannot hold.)
class IvecModel : public Model {
 public:
  explicit IvecModel(const Stage& stage) : Model(stage, directSlots + profileSlots, /*variants=*/6) {
    for (const U8 fap : present()) {
      tpidLimit_ = std::min(tpidLimit_, tpidLimitOf(stage.chipTypes[fap]));
      profileLimit_ = std::min(profileLimit_, profileLimitOf(stage.chipTypes[fap]));
      dynamic_ |= isJericho2(fap);
    }
  }

 private:
  static constexpr U32 directSlots = 150, profileSlots = 8;
  static constexpr U32 tagFormats[] = {1, 3};

  // The second generation has no TPID profile.
  static U32 tpidLimitOf(Hardware::ChipType chipType) { return Churn::isJericho2(chipType) ? 7 : 3; }
  static U32 profileLimitOf(Hardware::ChipType chipType) { return Churn::isJericho2(chipType) ? 255 : 7; }
  static bool holds(Hardware::ChipType chipType, const IvecFormat& format) {
    return std::max(format.outerTpidIndex(), format.innerTpidIndex()) <= tpidLimitOf(chipType) &&
           format.tpidProfile() <= profileLimitOf(chipType);
  }

  static VtAppId appOf(Slot slot) { return 1 + slot % 8; }
  // Every eighth number reaches the bounds of what all chips present at the start take.
  IvecFormat formatOf(U32 number) const {
    const bool atBounds = number % 8 == 7;
    IvecFormat format =
        editOf<IvecFormat>(editNumber(atBounds ? tpidLimit_ : number & 3, number >> 2 & 3, number >> 4 & 3));
    format.outerVidSrcIs(VidSource::outerTag);
    format.tpidProfileIs(atBounds ? profileLimit_ - (number >> 6) : number >> 6);
    return format;
  }
  // Neighbouring slots may ask for the same set, and so share a dynamic profile.
  static U32 numberOf(Slot slot, Variant variant, U32 tagFormat) {
    return slot % 4 + 30 * variant + tagFormat;
  }
  IvecFormatSet editsOf(Slot slot, Variant variant) const {
    return {{1, formatOf(numberOf(slot, variant, 1))}, {3, formatOf(numberOf(slot, variant, 3))}};
  }

  Sim::IvecSection& ivec() const { return agent().ivec; }
  IvecRequest requestOf(Slot slot, Variant variant) const {
    const IvecFormatSet edits = editsOf(slot, variant);
    if (!dynamic_) return {slot - directSlots, edits};
    return {ivec().profileStatus->iveProfileResponse({appOf(slot).value(), edits}).iveProfile(), edits};
  }

  void request(Slot slot, Variant variant) override {
    pastJericho_.erase(slot);
    if (slot < directSlots) {
      ivec().directConfig->ivecDirectAppRequestSetIs(appOf(slot))->ivecFormatIs(formatOf(slot));
    } else if (dynamic_) {
      ivec().request(appOf(slot), editsOf(slot, variant));
    } else {
      ivec().config->ivecAppRequestSetIs(appOf(slot))->ivecRequestIs(requestOf(slot, variant));
    }
    // A request is refused only when no index that the chips present hold is free: none below 64 while a
    // Jericho is present, but for one whose rows it lacks (those of a dynamic profile). It gives back the one
    // index that it may have taken.
    if (ivec().ivecSm && !isServed(slot, variant) && !mayBeRefused(slot, variant)) {
      const bool belowOnly = (slot < directSlots || !dynamic_) &&
                             !std::ranges::all_of(present(), [&](U8 fap) { return isJericho2(fap); });
      U32 free = 0;
      for (const IvecIndex index : ivec().ivecSm->freeIndexQueue()) {
        free += !belowOnly || index.value() < IvecIndex::firstGenerationLimit;
      }
      EXPECT_LE(free, slot >= directSlots) << "slot " << slot << " was refused";
    }
  }

  void withdraw(Slot slot, Variant variant) override {
    if (slot < directSlots) {
      ivec().directConfig->ivecDirectAppRequestSet(appOf(slot))->ivecFormatDel(formatOf(slot));
    } else if (dynamic_) {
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
  bool goesBeforeStart(Slot slot, Start) const override { return slot < directSlots || !dynamic_; }

  // A Jericho2 that comes up brings its indices. A direct grant past 63 is refused when a Jericho comes up.
  void cameUp(U8 fap) override {
    if (isJericho2(fap)) {
      jericho2Indices_ = true;
      return;
    }
    for (const auto& [slot, index] : directIndices_) {
      if (index >= IvecIndex::firstGenerationLimit) pastJericho_.insert(slot);
    }
  }

  // What the check before a start found is what the start's writes are judged by.
  void prepare(Start) override {
    atStart_ = atCheck_;
    landed_.clear();
  }

  // A start for another oldest generation than the last allocates afresh too.
  void started(Start start) override {
    const bool firstGeneration = startedWith(/*jericho2=*/false);
    const bool moved =
        std::exchange(firstGeneration_, firstGeneration).value_or(firstGeneration) != firstGeneration;
    if (start != Start::restarted || moved) letAllGo();
    jericho2Indices_ = startedWith(/*jericho2=*/true);
  }

  // A chip present lacks one of its edits, a Jericho2 has come up beside a static profile, or none is there
  // for a dynamic one.
  bool mayBeRefused(Slot slot, Variant variant) const {
    const auto lacking = [&](const IvecFormat& format) {
      return std::ranges::any_of(present(), [&](U8 fap) { return !holds(chipTypeOf(fap), format); });
    };
    if (slot < directSlots) return pastJericho_.contains(slot) || lacking(formatOf(slot));
    const bool withJericho2 = std::ranges::any_of(present(), [&](U8 fap) { return isJericho2(fap); });
    return dynamic_ != withJericho2 || std::ranges::any_of(tagFormats, [&](U32 tagFormat) {
             return lacking(formatOf(numberOf(slot, variant, tagFormat)));
           });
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
    atCheck_.refused.clear();
    const auto llvp = ivec().directStatus->ivecDirectAppResponseSet(vtAppVttLlvp);
    for (const auto& [format, response] : llvp->ivecDirectResponse()) {
      if (!response.success()) atCheck_.refused.insert(format);
    }
    edits_.clear();
    directIndices_.clear();
    atCheck_.served.clear();
    for (const auto& [slot, variant] : wanted()) {
      SCOPED_TRACE(testing::Message() << "slot " << slot);
      if (!isServed(slot, variant)) {
        EXPECT_TRUE(!holdsIndex(slot) || mayBeRefused(slot, variant)) << "slot " << slot << " is refused";
        letGo(slot);
        if (slot < directSlots) {
          atCheck_.refused.insert(formatOf(slot));
        } else {
          const IvecFormatSet edits = editsOf(slot, variant);
          for (const auto& [tagFormat, format] : edits.ivecFormats()) atCheck_.refused.insert(format);
        }
        continue;
      }
      atCheck_.served.insert(slot);
      if (slot < directSlots) {
        expectSteady(slot, directAnswerTo(slot).ivecIndex().value());
        directIndices_[slot] = directAnswerTo(slot).ivecIndex().value();
        for (const U8 fap : present()) expectEdit(fap, directAnswerTo(slot).ivecIndex().value(), slot);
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
    // Each index is held or free.
    EXPECT_EQ(ivec().mapping->ivecIndex().size() + ivec().ivecSm->freeIndexQueue().size(),
              jericho2Indices_ ? 128 : 64);
    atCheck_.free.clear();
    for (const IvecIndex index : ivec().ivecSm->freeIndexQueue()) atCheck_.free.insert(index.value());
    atCheck_.held.clear();
    for (const auto& [format, index] : ivec().mapping->ivecIndex())
      atCheck_.held.emplace(format, index.value());
    noteLeads();
    EXPECT_LE(ivec().profileInfo->iveProfileContent().size(),
              std::distance(wanted().lower_bound(directSlots), wanted().end()));
  }

  void expectProfile(Slot slot, Variant variant) {
    const IveProfile profile = requestOf(slot, variant).iveProfile();
    expectSteady(slot, profile.value());
    // While all chips of its kind are away, its rows wait in the shadow for them.
    if (std::ranges::none_of(present(), [&](U8 fap) { return isJericho2(fap) == dynamic_; })) {
      for (const U32 tagFormat : tagFormats) {
        const U32 index = ivec().ivectEntries->ivecIndex({profile, tagFormat}).value();
        const U32 number = numberOf(slot, variant, tagFormat);
        EXPECT_EQ(edits_.emplace(index, number).first->second, number) << index << " has two owners";
        EXPECT_EQ(ivec().ivecEntries->ivecFormat(index), formatOf(number)) << index;
      }
    }
    for (const U8 fap : present()) {
      if (isJericho2(fap) != dynamic_) continue;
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
    const U32 onChip = editNumber(row.outerTpidIndex(), row.innerTpidIndex(), row.tagsToRemove());
    const IvecFormat format = formatOf(number);
    const U32 edit = editNumber(format.outerTpidIndex(), format.innerTpidIndex(), format.tagsToRemove());
    const U32 profile = isJericho2(fap) ? 0 : row.tpidProfile();
    if (holds(chips().chipType(fap), format)) {
      EXPECT_EQ(onChip, edit) << index << " on FAP " << +fap;
      EXPECT_EQ(profile, isJericho2(fap) ? 0 : format.tpidProfile()) << index << " on FAP " << +fap;
    } else {
      EXPECT_FALSE(onChip == cutTo(tpidLimitOf(chips().chipType(fap)), edit) &&
                   profile == (format.tpidProfile() & profileLimitOf(chips().chipType(fap))))
          << index << " is cut on FAP " << +fap;
    }
  }

  // The paths from a request to its edit on a chip: an IVECT row of its profile that leads to an index,
  // or a direct grant's index.
  struct Lead {
    U8 fap;
    Slot slot;
    std::optional<Sim::Place> row;
    const char* field;
    U32 index;        // at the check
    Sim::Words edit;  // the IVEC row there
  };

  Sim::Place ivecPlace(U8 fap, U32 index) const { return chips().placeOf<Hardware::IvecTable>(fap, index); }
  static const char* fieldOf(bool jericho2, IveProfile profile) {
    static constexpr const char* fields[] = {"ivec0", "ivec1", "ivec2", "ivec3",
                                             "ivec4", "ivec5", "ivec6", "ivec7"};
    return jericho2 ? fields[profile.value() % 8] : "ivec";
  }
  U32 ledBy(U8 fap, const char* field, const Sim::Words& words) const {
    return Sim::Decoded<Hardware::IvectTable>(chips().chipType(fap), words.empty() ? Sim::Words{0} : words)
        .stringField(field, 0);
  }
  bool readable(U8 fap, U32 index) const {
    return index < (isJericho2(fap) ? IvecIndex::null : IvecIndex::firstGenerationLimit);
  }

  // Of every request served, on every chip present that has its rows, and the chips' IVEC rows beside.
  void noteLeads() {
    atCheck_.leads.clear();
    atCheck_.rows.clear();
    for (const U8 fap : present()) {
      for (U32 index = 0; readable(fap, index); ++index) {
        atCheck_.rows[ivecPlace(fap, index)] = chips().read(ivecPlace(fap, index));
      }
    }
    for (const Slot slot : atCheck_.served) {
      for (const U8 fap : present()) {
        if (slot < directSlots) {
          const U32 index = directAnswerTo(slot).ivecIndex().value();
          if (readable(fap, index))
            atCheck_.leads.push_back({fap, slot, {}, "", index, atCheck_.rows[ivecPlace(fap, index)]});
          continue;
        }
        const IvecRequest request = requestOf(slot, wanted().at(slot));
        if (!isJericho2(fap) && request.iveProfile().value() > profileLimitOf(chipTypeOf(fap))) continue;
        const FapType fapType = agent().vornStatus->fapType(fap);
        for (const auto& [tagFormat, format] : request.ivecFormatSet().ivecFormats()) {
          const Sim::Place row = chips().placeOf<Hardware::IvectTable>(
              fap, IvectIndex(request.iveProfile(), tagFormat).hwIndex(fapType));
          const char* field = fieldOf(isJericho2(fap), request.iveProfile());
          const U32 index = ledBy(fap, field, chips().read(row));
          atCheck_.rows[row] = chips().read(row);
          if (index == ivec().mapping->ivecIndex(format).value()) {
            atCheck_.leads.push_back({fap, slot, row, field, index, atCheck_.rows[ivecPlace(fap, index)]});
          }
        }
      }
    }
  }

  // As the start has written them so far.
  const Sim::Words& rowAt(const Sim::Place& place) const {
    const auto written = landed_.find(place);
    return written != landed_.end() ? written->second : atStart_.rows.at(place);
  }

  // Every lead of a request that is served still leads to its edit, and a direct grant's edit stays at its
  // index until it is at its new one.
  bool leadsHold() const {
    for (const Lead& lead : atStart_.leads) {
      if (!atCheck_.served.contains(lead.slot)) continue;  // refused by this start
      if (lead.row) {
        const U32 index = ledBy(lead.fap, lead.field, rowAt(*lead.row));
        if (!readable(lead.fap, index) || rowAt(ivecPlace(lead.fap, index)) != lead.edit) return false;
        continue;
      }
      const U32 now = directIndices_.at(lead.slot);
      if (rowAt(ivecPlace(lead.fap, lead.index)) != lead.edit &&
          (!readable(lead.fap, now) || rowAt(ivecPlace(lead.fap, now)) != lead.edit)) {
        return false;
      }
    }
    return true;
  }

  // None of it is in local memory. A restart's writes are judged in the order in which they land: each keeps
  // every lead of a request served to its edit, and is one of what a retry of a refused request writes (its
  // edit at an index that was free, its rows to it) or one of the moves of an edit that a chip present cannot
  // hold where it is, or whose index a start for a layout with a Jericho reserves (the edit at an index that
  // was free, the rows re-pointed, the reserved edit written last), as the start leaves it.
  bool excuses(const Change& change, Start start) const override {
    const Sim::Place& place = change.place;
    const std::optional<U32> index = indexIn<Hardware::IvecTable>(place);
    const bool ivecRow = index.has_value(), sizes = isSizeRegister(place);
    if (!ivecRow && !sizes && !isIn<Hardware::IvectTable>(place)) return false;
    if (start != Start::restarted) return true;
    landed_[place] = change.after;
    if (!leadsHold()) return false;
    if (sizes) return sizesFollow(change);
    if (!ivecRow) return leadsAnew(change);
    if (retries(change, *index)) return true;
    return change.after == chips().read(place) && (takesReservedRow(place, *index) || takesFreeIndex(*index));
  }

  // The reserved edit of TPID profile 1 to 3 at its index, which was free or whose edit has moved away.
  bool takesReservedRow(const Sim::Place& place, U32 index) const {
    if (index == 0 || index > 3) return false;
    IvecFormat reserved;
    reserved.tpidProfileIs(index);
    if (ivec().mapping->ivecIndex(reserved).value() != index) return false;
    const bool vacated = std::ranges::any_of(atStart_.held, [&](const auto& held) {
      return held.second == index && ivec().mapping->ivecIndex(held.first).value() != index;
    });
    if (!atStart_.free.contains(index) && !vacated) return false;
    const auto row = chips().fields<Hardware::IvecTable>(place.fap, index);
    return editNumber(row.outerTpidIndex(), row.innerTpidIndex(), row.tagsToRemove()) == 0 &&
           (isJericho2(place.fap) || row.tpidProfile() == index);
  }
  bool reservedNow(U32 index) const {
    IvecFormat reserved;
    reserved.tpidProfileIs(index);
    return index >= 1 && index <= 3 && ivec().mapping->ivecIndex(reserved).value() == index;
  }
  // At an index that was free, an edit that a refused request asks for: its retry writes it, and may give the
  // index back to the next retry.
  bool retries(const Change& change, U32 index) const {
    if (!atStart_.free.contains(index)) return false;
    const U8 fap = change.place.fap;
    const Sim::Decoded<Hardware::IvecTable> row(chips().chipType(fap), change.after);
    const U32 number = editNumber(row.outerTpidIndex(), row.innerTpidIndex(), row.tagsToRemove());
    return std::ranges::any_of(atStart_.refused, [&](const IvecFormat& format) {
      return editNumber(format.outerTpidIndex(), format.innerTpidIndex(), format.tagsToRemove()) == number &&
             (isJericho2(fap) || row.tpidProfile() == format.tpidProfile());
    });
  }
  // At an index that was free, an edit that now holds it, moved from past 63 or from an index that is now
  // reserved.
  bool takesFreeIndex(U32 index) const {
    if (!atStart_.free.contains(index)) return false;
    const IvecFormat format = ivec().ivecEntries->ivecFormat(index);
    const auto held = atStart_.held.find(format);
    return ivec().mapping->ivecIndex(format).value() == index && held != atStart_.held.end() &&
           (held->second >= IvecIndex::firstGenerationLimit || reservedNow(held->second));
  }
  // Each field that changes, as the start leaves it, is a row of a request that was refused, which a retry
  // writes as it goes, or of one served that follows its edit's move. A retry may lead its row first to where
  // its edit lies and the start then move the edit on: the row follows it there. A Jericho2's row holds eight
  // profiles.
  bool leadsAnew(const Change& change) const {
    const U8 fap = change.place.fap;
    const FapType fapType = agent().vornStatus->fapType(fap);
    const U32 at = *indexIn<Hardware::IvectTable>(change.place);  // in any copy
    const Sim::Words final = chips().read(change.place);
    for (U8 profile = 0; profile < (isJericho2(fap) ? 8 : 1); ++profile) {
      const char* field = fieldOf(isJericho2(fap), profile);
      const U32 index = ledBy(fap, field, change.after);
      if (ledBy(fap, field, change.before) == index) continue;
      const U32 kept = ledBy(fap, field, final);
      const bool followed = std::ranges::any_of(wanted(), [&](const auto& wish) {
        const auto& [slot, variant] = wish;
        if (slot < directSlots) return false;
        const IvecRequest request = requestOf(slot, variant);
        if (request.iveProfile().value() % 8 != profile % 8 && isJericho2(fap)) return false;
        if (!isJericho2(fap) && request.iveProfile().value() > profileLimitOf(chipTypeOf(fap))) return false;
        return std::ranges::any_of(request.ivecFormatSet().ivecFormats(), [&](const auto& tagAndFormat) {
          const auto& [tagFormat, format] = tagAndFormat;
          if (IvectIndex(request.iveProfile(), tagFormat).hwIndex(fapType) != at) return false;
          const auto held = atStart_.held.find(format);
          if (kept != index) return !atStart_.served.contains(slot) && movesOn(fap, format, index, kept);
          return !atStart_.served.contains(slot) ||
                 (atCheck_.served.contains(slot) && held != atStart_.held.end() && held->second != index);
        });
      });
      if (!followed) return false;
    }
    return true;
  }
  // The edit lay at `from` when the start began and still does as the row is written, and the start leaves it
  // at `to`.
  bool movesOn(U8 fap, const IvecFormat& format, U32 from, U32 to) const {
    const auto held = atStart_.held.find(format);
    if (held == atStart_.held.end() || held->second != from || !readable(fap, from)) return false;
    const auto edit = atStart_.rows.find(ivecPlace(fap, from));
    return ivec().mapping->ivecIndex(format).value() == to && edit != atStart_.rows.end() &&
           rowAt(edit->first) == edit->second;
  }
  // Each size that changes is one of an index whose row the start may write, as it ends.
  bool sizesFollow(const Change& change) const {
    const Sim::Words final = chips().read(change.place);
    const auto size = [](const Sim::Words& words, U32 index) {
      const U32 word = index / 16;
      return word < words.size() ? words[word] >> (index % 16 * 2) & 3 : 0;
    };
    for (U32 index = 0; index < IvecIndex::firstGenerationLimit; ++index) {
      if (size(change.before, index) == size(change.after, index)) continue;
      if (size(change.after, index) != size(final, index)) return false;
      if (!atStart_.free.contains(index) && !reservedNow(index)) return false;
    }
    return true;
  }
  bool isSizeRegister(const Sim::Place& place) const {
    return place.space == Sim::Space::registers && !isJericho2(place.fap) &&
           place.index == chips().placeOf<Hardware::FheiIveSizeReg>(place.fap, 0).index;
  }

  std::map<U32, U32> edits_;  // by index
  std::map<Slot, U32> directIndices_;
  std::set<Slot> pastJericho_;  // refused when a Jericho came up
  // What a check found: the last one's, and that before the start now running.
  struct Seen {
    std::set<U32> free;  // indices
    std::map<IvecFormat, U32> held;
    std::set<IvecFormat> refused;  // the edits that refused requests ask for
    std::set<Slot> served;
    std::vector<Lead> leads;
    std::map<Sim::Place, Sim::Words> rows;
  };
  Seen atCheck_, atStart_;
  mutable std::map<Sim::Place, Sim::Words> landed_;  // by this start, so far
  // Once a Jericho2 came up, until a start that local memory is laid out for the first generation alone.
  bool jericho2Indices_ = false;
  U32 tpidLimit_ = 7, profileLimit_ = 255;
  bool dynamic_ = false;
  std::optional<bool> firstGeneration_;  // at the last start
};

}  // namespace

void addVlanEditModels(Models& models, const Stage& stage) {
  models.push_back(std::make_unique<EvecModel>(stage));
  models.push_back(std::make_unique<IvecModel>(stage));
}

}  // namespace Churn
