// Selects the ingress VLAN-editing command for an IVE profile, incoming tag format and L2CP flag. A
// first-generation row holds one IVEC index, `ivec`. A second-generation row holds eight, `ivec0` to `ivec7`,
// one for each value of the profile's three low bits, and the variant selects one of two copies of the table.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class IvectTable : public Accessors::Table<IvectTable, /*bytes=*/8> {
  VORN_ACCESSOR(IvectTable)
  VORN_RECOGNISER(IvectTable)
  VORN_FIELD(ivec, Ivec, U8)
  VORN_FIELD(ivec0, Ivec0, U8)
  VORN_FIELD(ivec1, Ivec1, U8)
  VORN_FIELD(ivec2, Ivec2, U8)
  VORN_FIELD(ivec3, Ivec3, U8)
  VORN_FIELD(ivec4, Ivec4, U8)
  VORN_FIELD(ivec5, Ivec5, U8)
  VORN_FIELD(ivec6, Ivec6, U8)
  VORN_FIELD(ivec7, Ivec7, U8)
};

}  // namespace Hardware
