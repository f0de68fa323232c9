// What the second generation does for one EVEC index: `egressVlanEditCommand` selects an entry of the
// EvecFormatTable, and the other fields are the index's own settings.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class EvecMappingTable : public Accessors::Table<EvecMappingTable, /*bytes=*/4> {
  VORN_ACCESSOR(EvecMappingTable)
  VORN_FIELD(egressVlanEditCommand, EgressVlanEditCommand, U8)
  VORN_FIELD(removeTxTag, RemoveTxTag, U8)
  VORN_FIELD(vlanMirror, VlanMirror, U8)
  VORN_FIELD(vlanMembership, VlanMembership, U8)
};

}  // namespace Hardware
