// One row of the first generation's egress VLAN-editing command table. A row holds two commands, entry 0
// below entry 1; `evecTableData` is the whole row and overlaps both. The table has no variants, and accepts
// any.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class EvecTable : public Accessors::Table<EvecTable, /*bytes=*/8> {
  VORN_ACCESSOR(EvecTable)
  VORN_FIELD(entry0NTagsToRemove, Entry0NTagsToRemove, U8)
  VORN_FIELD(entry0InnerPcpDeiSrc, Entry0InnerPcpDeiSrc, U8)
  VORN_FIELD(entry0OuterPcpDeiSrc, Entry0OuterPcpDeiSrc, U8)
  VORN_FIELD(entry0InnerVidSrc, Entry0InnerVidSrc, U8)
  VORN_FIELD(entry0OuterVidSrc, Entry0OuterVidSrc, U8)
  VORN_FIELD(entry0InnerTpidIdx, Entry0InnerTpidIdx, U8)
  VORN_FIELD(entry0OuterTpidIdx, Entry0OuterTpidIdx, U8)
  VORN_FIELD(entry0MembershipCheckType, Entry0MembershipCheckType, U8)
  VORN_FIELD(entry1NTagsToRemove, Entry1NTagsToRemove, U8)
  VORN_FIELD(entry1InnerPcpDeiSrc, Entry1InnerPcpDeiSrc, U8)
  VORN_FIELD(entry1OuterPcpDeiSrc, Entry1OuterPcpDeiSrc, U8)
  VORN_FIELD(entry1InnerVidSrc, Entry1InnerVidSrc, U8)
  VORN_FIELD(entry1OuterVidSrc, Entry1OuterVidSrc, U8)
  VORN_FIELD(entry1InnerTpidIdx, Entry1InnerTpidIdx, U8)
  VORN_FIELD(entry1OuterTpidIdx, Entry1OuterTpidIdx, U8)
  VORN_FIELD(entry1MembershipCheckType, Entry1MembershipCheckType, U8)
  VORN_FIELD(evecTableData, EvecTableData, U64)
};

}  // namespace Hardware
