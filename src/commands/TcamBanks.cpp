#include "commands/TcamBanks.h"

#include "accessors/TcamActionTable.h"
#include "base/zel/Trace.h"
#include "platform/chip/FapRevision.h"
#include "platform/chip/TcamDatabase.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

void checkBank(U8 bankId) { ZEL_ASSERT_AS(bankId < VornTcam::numTcamBanks, "bankId < MAX_TCAM_BANKS"); }

}  // namespace

U32 tcamBankEntries(ChipType chipType) { return TcamActionTable::entries(chipType, defaultVariant); }

U32 tcamEntryOffset(ChipType chipType, U8 bankId, U32 entryIndex, bool mask) {
  checkBank(bankId);
  const U32 entriesPerBank = tcamBankEntries(chipType);
  // The row of a greater index exists, but belongs to the next bank.
  ZEL_ASSERT(entryIndex < entriesPerBank);
  const U32 row = (entriesPerBank * bankId + entryIndex) * tcamRowsPerEntry + mask;
  ZEL_TRACE(9, __func__, " entryOffset = ", row, " bankId ", bankId, " entryIndex ", entryIndex, " mask ",
            mask);
  return row;
}

U8 swTcamBankToHwActionBankId(ChipType chipType, U8 bank, bool isAction0) {
  checkBank(bank);
  const bool swapped = chipTypeToFapType(chipType) == Vorn::fapTypeJericho2 &&
                       chipType != Vorn::FapRevision::fapRevJericho2B1().chipType();
  return getActionBankId(bank, isAction0 != swapped);
}

}  // namespace Hardware::VornTunnel
