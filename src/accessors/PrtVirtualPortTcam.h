// One row of the PRT virtual-port TCAM of the second generation as the CPU writes it: a command, a key and a
// mask. A row has two halves, each with its own valid bit.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class PrtVirtualPortTcam : public Accessors::Table<PrtVirtualPortTcam, /*bytes=*/12> {
  VORN_ACCESSOR(PrtVirtualPortTcam)
  VORN_FIELD(prtcamTcamCpuCmdWr, PrtcamTcamCpuCmdWr, U8)
  VORN_FIELD(prtcamTcamCpuCmdRd, PrtcamTcamCpuCmdRd, U8)
  VORN_FIELD(prtcamTcamCpuCmdCmp, PrtcamTcamCpuCmdCmp, U8)
  VORN_FIELD(prtcamTcamCpuCmdValids, PrtcamTcamCpuCmdValids, U8)
  VORN_FIELD(prtcamTcamCpuCmdKey, PrtcamTcamCpuCmdKey, U64)
  VORN_FIELD(prtcamTcamCpuCmdMask, PrtcamTcamCpuCmdMask, U64)

  // Beware: on a non-const object `prtKbrInfoHalfLsbMask()` and `prtKbrInfoHalfMsbMask()` set all bits of the
  // key's half. They read the mask's half only through a const object, or by name.
  VORN_FIELD(prtKbrInfoHalfLsb, PrtKbrInfoHalfLsb, U32)
  VORN_FIELD(prtKbrInfoHalfMsb, PrtKbrInfoHalfMsb, U32)
  VORN_FIELD(prtKbrInfoHalfLsbMask, PrtKbrInfoHalfLsbMask, U32)
  VORN_FIELD(prtKbrInfoHalfMsbMask, PrtKbrInfoHalfMsbMask, U32)
};

}  // namespace Hardware
