// One row of the TCAM banks as the CPU writes it: a command, the data-in bits (one key image or one mask
// image) and a valid code.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class TcamBankTable : public Accessors::Table<TcamBankTable, /*bytes=*/44> {
  VORN_ACCESSOR(TcamBankTable)
  VORN_FIELD(tcamCpuCmdWr, TcamCpuCmdWr, U8)
  VORN_FIELD(tcamCpuCmdRd, TcamCpuCmdRd, U8)
  VORN_FIELD(tcamCpuCmdCmp, TcamCpuCmdCmp, U8)
  VORN_FIELD(tcamCpuCmdDi, TcamCpuCmdDi, Raw512)
  VORN_FIELD(tcamCpuCmdValid, TcamCpuCmdValid, U8)
  VORN_FIELD(tcamCpuCmdReserved, TcamCpuCmdReserved, U16)
};

}  // namespace Hardware
