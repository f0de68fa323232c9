// How many in-LIF indices each bank offers on this system's chips, and which of them must never be handed
// out. Only the counters of indices in use change after construction; the banks keep those current.
//
// The capacity follows the layout that the chip status gives (Vorn::Status::layoutInForce), as does
// everything else that places an in-LIF, so that any number of capacities name the same rows.
#pragma once

#include <array>

#include "platform/agent/AradLifEntry.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/Status.h"
#include "platform/mdb/Capabilities.h"

namespace Hardware::VornTunnel {

class InLifCapacity : public Pilko::Node {
  ZEL_TYPE(InLifCapacity)
  ZEL_CONSTRUCTOR(InLifCapacity, Ptr<const Vorn::Status> vornStatus,
                  Ptr<const VornMdb::CapabilitiesStatus> mdbCapabilitiesStatus, bool inSimulation,
                  U32 simulationBankSize);
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(mdbCapabilitiesStatus, Ptr<const VornMdb::CapabilitiesStatus>)
  // Without chips every bank has simulationBankSize indices, all of them usable.
  ZEL_INPUT(inSimulation, bool)
  ZEL_INPUT(simulationBankSize, U32)
  ZEL_MAP(numEntriesInUse, AradLifBank, U32)
  ZEL_SET(unusableEntry, VornLifIndex)
  ZEL_MAP(numUnusableEntry, AradLifBank, U32)

  // The in-LIF positions at the start of each Jericho2 table, which the extended banks leave to the others.
  static constexpr U32 mdbInLifReservedEntries() { return 256; }

  // The FAP type whose layout and numbering the in-LIFs follow: that of the status's layout when the
  // capacity is made, or when it is first asked if no FAP was known then. A FAP that joins later changes
  // neither.
  Vorn::FapType layoutFapType() const {
    if (layout_.oldest() != Vorn::fapTypeUnknown) [[likely]]
      return layout_.oldest();
    return layout().oldest();
  }
  U32 logicalBankSize(AradLifBank bank) const {
    if (sized_ >> bank.value() & 1u) [[likely]]
      return bankSizes_[bank.value()];
    return sizeBank(bank);
  }
  // Whether this layout can hold the entry at the index: one of the entry's starting bank, that the bank has
  // and does not withhold.
  bool canHold(const VornLifIndex& lifIndex, const AradLifEntry& entry) const;
  void handleInitialized();
  ZEL_FUNCTIONS(mdbInLifReservedEntries, logicalBankSize, handleInitialized)

 private:
  mutable Vorn::SwitchLayout layout_;
  // Each bank's size, once asked for: it follows the layout, which stays once known. The null index's bank
  // has one too.
  mutable std::array<U32, AradLifBank::count + 1> bankSizes_{};
  mutable U8 sized_ = 0;  // a bit for each bank in bankSizes_

  const Vorn::SwitchLayout& layout() const;
  // Keeps the bank's size in the layout, which bankSizeInLayout gives.
  U32 sizeBank(AradLifBank bank) const;
  U32 bankSizeInLayout(AradLifBank bank) const;
  Ptr<const VornMdb::TableCapabilities> capabilitiesOf(VornMdb::PhysicalTableId table) const;
  void doMarkReserved(VornMdb::PhysicalTableId table, AradLifBank bank);
};
ZEL_FACTORY(inLifCapacityFactory, InLifCapacity)

}  // namespace Hardware::VornTunnel
