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

  // Value 0 stands for no entry.
  virtual void write(Slot slot, U32 value) = 0;
  virtual void expectHolds(Slot slot, U32 value) const = 0;

 private:
  void request(Slot slot, Variant variant) override { write(slot, variant + 1); }
  void withdraw(Slot slot, Variant) override { write(slot, 0); }
  bool losesRequests(Start) const override { return false; }
  bool goesBeforeStart(Slot, Start) const override { return false; }

  void expectInPlace() override {
    for (Slot slot = 0; slot < slots; ++slot) {
      SCOPED_TRACE(testing::Message() << "slot " << slot);
      expectHolds(slot, wanted().contains(slot) ? wanted().at(slot) + 1 : 0);
    }
  }
};

class IsidModel : public ShadowedModel {
 public:
  explicit IsidModel(const Stage& stage) : ShadowedModel(stage) {}

 private:
  static U32 vsiOf(Slot slot) { return 178 * slot + 1; }

  void write(Slot slot, U32 value) override { agent().isid.isidIs(vsiOf(slot), value); }

  void expectHolds(Slot slot, U32 value) const override {
    EXPECT_EQ(agent().isid.shadow->isidEntry(vsiOf(slot)), value);
    for (const U8 fap : faps) {
      if (isJericho2(fap)) continue;
      EXPECT_EQ(chips().row<Hardware::EpniIsidTable>(fap, vsiOf(slot)), Sim::Words{value});
    }
  }
};

// GRE tunnels, whose value is both their VRF and their in-LIF.
class TcamModel : public ShadowedModel {
 public:
  explicit TcamModel(const Stage& stage) : ShadowedModel(stage) {}

 private:
  static constexpr U8 bank = 3;
  static constexpr auto gre = TcamEntryType::tcamEntryTypeGreTunnel;

  static U32 indexOf(Slot slot) { return 44 * slot; }
  static TcamHwShadowEntry entryOf(Slot slot, U32 value) {
    TcamHwShadowEntry entry(value != 0, gre);
    if (value != 0) entry.greInfoIs({Qenet::IpAddr(0x0a000001), Qenet::IpAddr(0x0b000000 + slot), value});
    return entry;
  }

  Sim::TcamSection& tcam() const { return agent().tcam; }
  void prepare(Start) override { tcam().banks->inuseTcamBankMapIs(1 << bank); }
  void write(Slot slot, U32 value) override {
    tcam().entryIs(bank, indexOf(slot), entryOf(slot, value), {value, AradLifBank::lifBankPortDefault()});
  }

  void expectHolds(Slot slot, U32 value) const override {
    for (const U8 fap : faps) {
      const auto fapType = agent().vornStatus->fapType(fap);
      const TcamHwShadowEntry held = tcam().rows->readShadow(gre, bank, indexOf(slot), fapType);
      EXPECT_TRUE(value == 0 ? !held.valid() : held == entryOf(slot, value)) << held;
      EXPECT_EQ(tcam().actions->readV4ShadowEntry(bank, indexOf(slot), /*isAction0=*/true, fapType), value);

      const auto major = agent().vornStatus->fapRevision(fap).major();
      const U32 entry = bank * agent().fapRevProperties->of(major).tcamEntriesPerBank() + indexOf(slot);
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
    for (const U8 fap : faps) {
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
