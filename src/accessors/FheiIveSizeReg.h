// The register that holds a 2-bit header size code for every IVEC index, index i at bit 2i. Its one field is
// too wide to be set by id or by name; the first generation takes the low 128 bits of the value.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class FheiIveSizeReg : public Accessors::Register<FheiIveSizeReg, /*bytes=*/32> {
  VORN_ACCESSOR(FheiIveSizeReg)
  VORN_FIELD(pphFheiIveSize, PphFheiIveSize, Raw256)
};

}  // namespace Hardware
