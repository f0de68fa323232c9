// The second generation's six global TPIDs, two to a register. The chip holds five copies of each register,
// which must be written alike; the variant selects the copy. Variant 0 names the two halves after their
// TPIDs, the others after their bits.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class GlobalTpid_0_1 : public Accessors::Register<GlobalTpid_0_1, /*bytes=*/4> {
  VORN_ACCESSOR(GlobalTpid_0_1)
  VORN_FIELD(tpid0, Tpid0, U16)
  VORN_FIELD(tpid1, Tpid1, U16)
  VORN_FIELD(field015, Field015, U16)
  VORN_FIELD(field1631, Field1631, U16)
};

class GlobalTpid_2_3 : public Accessors::Register<GlobalTpid_2_3, /*bytes=*/4> {
  VORN_ACCESSOR(GlobalTpid_2_3)
  VORN_FIELD(tpid2, Tpid2, U16)
  VORN_FIELD(tpid3, Tpid3, U16)
  VORN_FIELD(field015, Field015, U16)
  VORN_FIELD(field1631, Field1631, U16)
};

class GlobalTpid_4_5 : public Accessors::Register<GlobalTpid_4_5, /*bytes=*/4> {
  VORN_ACCESSOR(GlobalTpid_4_5)
  VORN_FIELD(tpid4, Tpid4, U16)
  VORN_FIELD(tpid5, Tpid5, U16)
  VORN_FIELD(field015, Field015, U16)
  VORN_FIELD(field1631, Field1631, U16)
};

}  // namespace Hardware
