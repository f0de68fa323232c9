// The second generation's egress VLAN edit of an encapsulation, indexed by edit profile. The chip holds the
// table in two memories, which must be written alike; the variant selects the memory.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class EvecEncapTable : public Accessors::Table<EvecEncapTable, /*bytes=*/4> {
  VORN_ACCESSOR(EvecEncapTable)
  VORN_RECOGNISER(EvecEncapTable)
  VORN_FIELD(vlanEditCommand, VlanEditCommand, U8)
  VORN_FIELD(vlanTxTag, VlanTxTag, U8)
  VORN_FIELD(vlanMirror, VlanMirror, U8)
  VORN_FIELD(vlanMembership, VlanMembership, U8)
  VORN_FIELD(outerVidSource, OuterVidSource, U8)
  VORN_FIELD(innerVidSource, InnerVidSource, U8)
  VORN_FIELD(outerTpidIndex, OuterTpidIndex, U8)
  VORN_FIELD(innerTpidIndex, InnerTpidIndex, U8)
  VORN_FIELD(outerPcpDeiSource, OuterPcpDeiSource, U8)
  VORN_FIELD(innerPcpDeiSource, InnerPcpDeiSource, U8)
};

}  // namespace Hardware
