// The tables that have no machine, which the agent writes directly.
#include "accessors/EpniIsidTable.h"
#include "accessors/GlobalTpid.h"
#include "accessors/TcamActionTable.h"
#include "accessors/TcamBankTable.h"
#include "commands/TcamBanks.h"
#include "tests/sim/Model.h"

namespace Churn {
namespace {

using namespace Hardware::VornTunnel;

// Local memory alone carries such a table through a restart: nothing is written again.
class ShadowedModel : public Model {
 protected:
  static constexpr Slot slots = 24;

  explicit ShadowedModel(const Stage& stage) : Model(stage, slots, /*variants=*/4) {}

  // Value 0 stands for no entry. Whether the table takes the write.
  virtual bool write(Slot slot, U32 value) = 0;
  virtual void expectHolds(Slot slot, U32 value) const = 0;
  // Whether the shadow has none of the slot's entry.
  virtual bool lacks(Slot slot) const = 0;

 private:
  void request(Slot slot, Variant variant) override { keep(slot, variant + 1); }
  void withdraw(Slot slot, Variant) override { keep(slot, 0); }
  bool losesRequests(Start) const override { return false; }
  bool goesBeforeStart(Slot, Start) const override { return false; }

  void keep(Slot slot, U32 value) {
    if (write(slot, value)) held_[slot] = value;
  }

  // A start for other generations than the last lays local memory out anew. A table takes its records
  // along where it still has room for them, or keeps none.
  void started(Start) override {
    const std::pair generations{startedWith(false), startedWith(true)};
    const auto before = std::exchange(generations_, generations).value_or(generations);
    joined({generations.first && !before.first, generations.second && !before.second});
    if (before == generations) return;
    if (std::ranges::all_of(held_, [&](const auto& held) { return held.second == 0 || lacks(held.first); })) {
      held_.clear();
    }
  }
  // By generation, whether the start is the first with it.
  virtual void joined(std::pair<bool, bool> /*generations*/) {}

 private:
  void expectInPlace() override {
    for (Slot slot = 0; slot < slots; ++slot) {
      SCOPED_TRACE(testing::Message() << "slot " << slot);
      expectHolds(slot, held_[slot]);
    }
  }

  std::map<Slot, U32> held_;
  std::optional<std::pair<bool, bool>> generations_;
};

// Only the first generation has the table. Local memory lays it out at the first start with one of its chips
// and keeps it from then on: a switch that started without one keeps no I-SID until the next start.
class IsidModel : public ShadowedModel {
 public:
  explicit IsidModel(const Stage& stage) : ShadowedModel(stage) {}

 private:
  static U32 vsiOf(Slot slot) { return 178 * slot + 1; }

  void prepare(Start) override { laidOut_ = startedWith(/*jericho2=*/false); }
  bool write(Slot slot, U32 value) override {
    if (!laidOut_) {
      EXPECT_THROW(agent().isid.isidIs(vsiOf(slot), value), Zel::RangeError) << "VSI " << vsiOf(slot);
      return false;
    }
    agent().isid.isidIs(vsiOf(slot), value);
    return true;
  }

  bool lacks(Slot slot) const override {
    return !laidOut_ || agent().isid.shadow->isidEntry(vsiOf(slot)) == 0;
  }

  void expectHolds(Slot slot, U32 value) const override {
    if (laidOut_) {
      EXPECT_EQ(agent().isid.shadow->isidEntry(vsiOf(slot)), value);
    }
    for (const U8 fap : present()) {
      if (isJericho2(fap)) continue;
      // A chip that joined a switch laid out without the table is sent none of its rows.
      const Sim::Words row = chips().row<Hardware::EpniIsidTable>(fap, vsiOf(slot));
      EXPECT_TRUE(row == Sim::Words{value} || (value == 0 && row.empty() && !laidOut_))
          << testing::PrintToString(row);
      if (slot == 0) expectNoOtherRows(fap);
    }
  }

  void expectNoOtherRows(U8 fap) const {
    std::set<U32> vsis;
    for (Slot slot = 0; slot < slots; ++slot) vsis.insert(vsiOf(slot));
    const Sim::Place first = chips().placeOf<Hardware::EpniIsidTable>(fap, 0);
    for (const auto& [place, words] : chips().tableOf(first)) {
      if (!isIn<Hardware::EpniIsidTable>(place)) continue;
      const bool zero = std::ranges::count(words, 0) == std::ssize(words);
      EXPECT_TRUE(zero || vsis.contains(place.index - first.index))
          << "VSI " << place.index - first.index << " of FAP " << +fap << " holds " << words[0];
    }
  }

  bool laidOut_ = false;
};

// GRE tunnels, whose value is both their VRF and their in-LIF. The last slot takes the last entry of the bank
// on the chips present at the start.
class TcamModel : public ShadowedModel {
 public:
  explicit TcamModel(const Stage& stage) : ShadowedModel(stage) {}

 private:
  static constexpr U8 bank = 3;
  static constexpr auto gre = TcamEntryType::tcamEntryTypeGreTunnel;

  // Each generation has one small chip.
  static U32 bankSize(Hardware::ChipType chipType) {
    using enum Hardware::ChipType;
    return chipType == bcm88470A0 || chipType == bcm88480A0 ? 1024 : 2048;
  }

  U32 indexOf(Slot slot) const { return slot + 1 < slots ? 44 * slot : lastIndex_; }
  TcamHwShadowEntry entryOf(Slot slot, U32 value) const {
    TcamHwShadowEntry entry(value != 0, gre);
    if (value != 0) entry.greInfoIs({Qenet::IpAddr(0x0a000001), Qenet::IpAddr(0x0b000000 + slot), value});
    return entry;
  }

  Sim::TcamSection& tcam() const { return agent().tcam; }
  void prepare(Start) override {
    tcam().banks->inuseTcamBankMapIs(1 << bank);
    tcam().banks->setBankDb(1 << bank, VornTcam::Database::ip4TunnelTermination);
    if (lastIndex_ != 0) return;
    U32 size = bankSize(chips().chipType(0));
    for (const U8 fap : present()) size = std::min(size, bankSize(chips().chipType(fap)));
    lastIndex_ = size - 1;
  }
  // An entry that no chip present holds is refused, while its withdrawal goes through.
  bool write(Slot slot, U32 value) override {
    const auto write = [&] {
      tcam().entryIs(bank, indexOf(slot), entryOf(slot, value), {value, AradLifBank::lifBankPortDefault()});
    };
    if (value != 0 && std::ranges::none_of(present(), [&](U8 fap) {
          return indexOf(slot) < bankSize(chips().chipType(fap));
        })) {
      EXPECT_THROW(write(), Zel::RangeError) << "entry " << indexOf(slot);
      return false;
    }
    write();
    return true;
  }

  void joined(std::pair<bool, bool> generations) override { joined_ = generations; }
  // The first start with a generation sends its chips what the images of the other held, which they had not
  // been sent: the entries written before they came up, and not written since.
  bool excuses(const Change& change, Start) const override {
    const bool joined = isJericho2(change.place.fap) ? joined_.second : joined_.first;
    return joined && change.before.empty() &&
           (isIn<Hardware::TcamBankTable>(change.place) || isAnAction(change.place));
  }

  bool isAnAction(const Sim::Place& place) const {
    using Hardware::TcamActionTable;
    const Hardware::ChipType chipType = chips().chipType(place.fap);
    for (U8 core = 0; core < 2 && TcamActionTable::hasIdentifier(chipType, /*variant=*/0, core); ++core) {
      for (U16 actionBank = 0; actionBank < 2 * VornTcam::numTcamBanks; ++actionBank) {
        const Sim::Place first =
            chips().placeOf<TcamActionTable>(place.fap, 0, {.core = core, .arrayIndex = actionBank});
        if (place.inTableOf(first) && place.index - first.index < TcamActionTable::entries(chipType, 0))
          return true;
      }
    }
    return false;
  }

  bool lacks(Slot slot) const override {
    return !tcam()
                .rows->readShadow(gre, bank, indexOf(slot), agent().vornStatus->fapType(present().front()))
                .valid();
  }

  // A chip of a generation that was not up at the start is sent no image until the next start, only the
  // entries written since it came up.
  void expectHolds(Slot slot, U32 held) const override {
    for (const U8 fap : present()) {
      const U32 value = held;
      const U32 size = bankSize(chips().chipType(fap));
      const bool sinceUp = cameLate(fap) && !startedWith(isJericho2(fap));
      if (indexOf(slot) >= size || (sinceUp && value == 0)) {
        expectNothingAt(fap, slot, size);
        continue;
      }
      if (sinceUp) continue;
      const auto fapType = agent().vornStatus->fapType(fap);
      const TcamHwShadowEntry held = tcam().rows->readShadow(gre, bank, indexOf(slot), fapType);
      EXPECT_TRUE(value == 0 ? !held.valid() : held == entryOf(slot, value)) << held;
      EXPECT_EQ(tcam().actions->readV4ShadowEntry(bank, indexOf(slot), /*isAction0=*/true, fapType), value);

      const U32 entry = bank * size + indexOf(slot);
      // The second generation keeps the mask in the data row.
      for (const bool mask : isJericho2(fap) ? std::vector{false} : std::vector{false, true}) {
        const Sim::Words row = chips().row<Hardware::TcamBankTable>(fap, 2 * entry + mask);
        Sim::Words image(isJericho2(fap) ? 11 : 6);
        tcam().rows->doReadTolvane(tcam().rows->entryByteOffset(bank, indexOf(slot), mask, fapType),
                                   image.data(), image.size() * sizeof(U32));
        EXPECT_EQ(row, image) << (mask ? "mask" : "data") << " row on FAP " << +fap;
      }
      for (const bool isAction0 : {true, false}) expectActionOnChip(fap, slot, isAction0);
    }
  }

  // Where the entry would be, or where a chip whose bank ends before it would put it, in the next bank: no
  // key, at most the word that says the row is empty.
  void expectNothingAt(U8 fap, Slot slot, U32 size) const {
    const U32 entry = bank * size + indexOf(slot);
    for (const bool mask : isJericho2(fap) ? std::vector{false} : std::vector{false, true}) {
      const Sim::Words row = chips().row<Hardware::TcamBankTable>(fap, 2 * entry + mask);
      EXPECT_TRUE(row.empty() || std::ranges::count(row, 0) + 1 >= std::ssize(row))
          << "entry " << indexOf(slot) << " on FAP " << +fap << ": " << testing::PrintToString(row);
    }
  }

  // Each core has the two actions as the shadow holds them, in the action banks of the chip's numbering.
  void expectActionOnChip(U8 fap, Slot slot, bool isAction0) const {
    const auto fapType = agent().vornStatus->fapType(fap);
    const Hardware::ChipType chipType = chips().chipType(fap);
    Sim::Words image(tcam().actions->entrySizeForFapType(fapType) / sizeof(U32));
    tcam().actions->doReadTolvane(
        tcam().actions->entryByteOffset(getActionBankId(bank, isAction0), indexOf(slot), fapType),
        image.data(), image.size() * sizeof(U32));
    const U16 hwBank = swTcamBankToHwActionBankId(chipType, bank, isAction0);
    using Hardware::TcamActionTable;
    for (U8 core = 0; core < 2 && TcamActionTable::hasIdentifier(chipType, /*variant=*/0, core); ++core) {
      Sim::Words row = chips().row<TcamActionTable>(fap, indexOf(slot), {.core = core, .arrayIndex = hwBank});
      row.resize(image.size());
      EXPECT_EQ(row, image) << "action " << !isAction0 << " on core " << +core << " of FAP " << +fap;
    }
  }

  U32 lastIndex_ = 0;
  std::pair<bool, bool> joined_;
};

// The two TPIDs of one register.
class TpidModel : public Model {
 public:
  explicit TpidModel(const Stage& stage) : Model(stage, /*slots=*/2, /*variants=*/3) {}

 private:
  static constexpr U16 tpids[] = {0x8100, 0x88a8, 0x9100};

  void request(Slot slot, Variant variant) override { agent().tpid.tpidIs(slot, tpids[variant]); }
  void withdraw(Slot slot, Variant) override { agent().tpid.tpidIs(slot, 0); }
  bool goesBeforeStart(Slot, Start) const override { return true; }

  void expectInPlace() override {
    U32 word = 0;
    for (const auto& [slot, variant] : wanted()) word |= U32{tpids[variant]} << 16 * slot;
    for (const U8 fap : present()) {
      if (!isJericho2(fap)) continue;
      EXPECT_EQ(chips().row<Hardware::GlobalTpid_0_1>(fap, 0), Sim::Words{word});
    }
  }
};

}  // namespace

void addDirectModels(Models& models, const Stage& stage) {
  if (!std::ranges::all_of(stage.chipTypes, isJericho2)) models.push_back(std::make_unique<IsidModel>(stage));
  models.push_back(std::make_unique<TcamModel>(stage));
  models.push_back(std::make_unique<TpidModel>(stage));
}

}  // namespace Churn
