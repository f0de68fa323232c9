// How the table manager numbers its tables.
#pragma once

#include "base/zel/Enum.h"

namespace VornMdb {

// The tables whose entries the manager caches. In-LIF banks 0 and 2 go to the first; banks 1 and 3 to the
// second, and again to the third.
ZEL_ENUM(ManagedTableId, U8, managedTableInLif1 = 23, managedTableInLif2 = 24, managedTableInLif3 = 25,
         managedTableEedb = 28)

// The memories of a chip. Callers rely on 59 to 61, 65 and 66; the other numbers only have to differ.
ZEL_ENUM(PhysicalTableId, U8, physicalTableNone = 0, physicalTableInLif1 = 59, physicalTableInLif2 = 60,
         physicalTableInLif3 = 61, physicalTableIsem1 = 64, physicalTableIsem2 = 65, physicalTableIsem3 = 66,
         physicalTableEsem = 67, physicalTableLem = 68, physicalTableGlem0 = 69, physicalTableGlem1 = 70)

// What an exact-match request asks for, on either generation.
enum class EmCommand : U16 { remove = 0, insert = 1 };

}  // namespace VornMdb
