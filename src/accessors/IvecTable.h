// One ingress VLAN-editing command. The first generation holds two copies of the table and the second three,
// which must be written alike; the variant selects the copy. Only the first generation has `tpidProfile`.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class IvecTable : public Accessors::Table<IvecTable, /*bytes=*/4> {
  VORN_ACCESSOR(IvecTable)
  VORN_RECOGNISER(IvecTable)
  VORN_FIELD(tpidProfile, TpidProfile, U8)
  VORN_FIELD(outerTpidIndex, OuterTpidIndex, U8)
  VORN_FIELD(outerVidSrc, OuterVidSrc, U8)
  VORN_FIELD(outerPcpDeiSrc, OuterPcpDeiSrc, U8)
  VORN_FIELD(innerTpidIndex, InnerTpidIndex, U8)
  VORN_FIELD(innerVidSrc, InnerVidSrc, U8)
  VORN_FIELD(innerPcpDeiSrc, InnerPcpDeiSrc, U8)
  VORN_FIELD(tagsToRemove, TagsToRemove, U8)
};

}  // namespace Hardware
