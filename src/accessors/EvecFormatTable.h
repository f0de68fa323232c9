// One egress VLAN edit of the second generation: the tags to remove, and where the new tags' VIDs, PCP-DEI
// bits and TPIDs come from. Any number of EvecMappingTable entries may share it.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class EvecFormatTable : public Accessors::Table<EvecFormatTable, /*bytes=*/4> {
  VORN_ACCESSOR(EvecFormatTable)
  VORN_FIELD(tagsToRemove, TagsToRemove, U8)
  VORN_FIELD(outerVidSource, OuterVidSource, U8)
  VORN_FIELD(innerVidSource, InnerVidSource, U8)
  VORN_FIELD(outerTpidIndex, OuterTpidIndex, U8)
  VORN_FIELD(innerTpidIndex, InnerTpidIndex, U8)
  VORN_FIELD(outerPcpDeiSource, OuterPcpDeiSource, U8)
  VORN_FIELD(innerPcpDeiSource, InnerPcpDeiSource, U8)
};

}  // namespace Hardware
