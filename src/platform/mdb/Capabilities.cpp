/*
 * Builds the capabilities reported by default, with the same figures for all three in-LIF tables.
 */
#include "platform/mdb/Capabilities.h"

namespace VornMdb {

Ptr<CapabilitiesStatus> defaultCapabilities() {
  constexpr U32 entriesPerInLif = 3;
  constexpr U32 inLifsBelowBank = 256;
  constexpr U32 inLifsPerBank = 32768;  // as many as the in-LIF shadow has records for

  using enum PhysicalTableId;
  auto status = capabilitiesStatusFactory();
  for (const PhysicalTableId id : {physicalTableInLif1, physicalTableInLif2, physicalTableInLif3}) {
    const auto table = status->tableCapabilitiesIs(id);
    // This gives 3 * (256 + 32768) = 99072 entries; the reserved ones start at 3 * 256 = 768,
    // which leaves 98304, three per in-LIF.
    table->entryCountIs(entriesPerInLif * (inLifsBelowBank + inLifsPerBank));
    table->reservedEntryByEntryWidthIs(inLifEntryWidth)->entryIndexIs(entriesPerInLif * inLifsBelowBank);
  }
  return status;
}

}  // namespace VornMdb
