// What the table manager reports about the chips' physical tables.
#pragma once

#include "base/zel/Members.h"
#include "platform/mdb/TableIds.h"

namespace VornMdb {

class ReservedEntries : public Pilko::Node {
  ZEL_TYPE(ReservedEntries)
  ZEL_CONSTRUCTOR(ReservedEntries, U32 entryWidth) : entryWidth_(entryWidth) {}
  ZEL_INPUT(entryWidth, U32)
  ZEL_SET(entryIndex, U32, .ordered = true)
};

class TableCapabilities : public Pilko::Node {
  ZEL_TYPE(TableCapabilities)
  ZEL_CONSTRUCTOR(TableCapabilities, PhysicalTableId id) : id_(id) {}
  ZEL_INPUT(id, PhysicalTableId)
  ZEL_ATTR(startEntryIndex, U32, 0)
  ZEL_ATTR(entryCount, U32, 0)
  ZEL_OWNED_MAP(reservedEntryByEntryWidth, U32, ReservedEntries)
};

class CapabilitiesStatus : public Pilko::Node {
  ZEL_TYPE(CapabilitiesStatus)
  ZEL_CONSTRUCTOR(CapabilitiesStatus) = default;
  ZEL_OWNED_MAP(tableCapabilities, PhysicalTableId, TableCapabilities)
};
ZEL_FACTORY(capabilitiesStatusFactory, CapabilitiesStatus)

// The width, in bits, under which the entries that hold in-LIFs are reserved.
inline constexpr U32 inLifEntryWidth = 180;

// The in-LIF tables of our chips: each makes a bank of 32,768 in-LIFs, of which the first is reserved.
Ptr<CapabilitiesStatus> defaultCapabilities();

}  // namespace VornMdb
