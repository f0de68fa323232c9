#include "tcam/TcamActionWordCmd.h"

#include "base/zel/Trace.h"
#include "commands/TcamBanks.h"

ZEL_SOURCE("TcamTable")
ZEL_TRACE_FACILITY("TcamTable")

namespace Hardware::VornTunnel {

TcamActionWordCmd::TcamActionWordCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                     Vorn::FapRevMajor major, U8 bankId, U32 entryIndex, bool isAction0,
                                     U32 action)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores),
      major_(major),
      bankId_(bankId),
      entryIndex_(entryIndex),
      isAction0_(isAction0),
      action_(action) {}

// A FAP replaced meanwhile by a chip of another major takes the action otherwise.
bool TcamActionWordCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  if (fapRevision.major() == major_ && entryIndex_ < tcamBankEntries(fapRevision.chipType())) return true;
  ZEL_TRACE(0, "TcamActionWordCmd::", __func__, " bank ", U32{bankId_}, " entry ", entryIndex_,
            " is not sent to FAP ", fap, " (", fapRevision.chipType(), "), which takes it otherwise");
  return false;
}

// Each core of the second generation has a TCAM of its own.
void TcamActionWordCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                        U8 coreId) const {
  const ChipType chipType = fapRevision.chipType();
  const bool perCore = chipTypeToFapType(chipType) == Vorn::fapTypeJericho2;
  beginWrite(buf, fapRevision, perCore ? coreId : 0, entryIndex_,
             swTcamBankToHwActionBankId(chipType, bankId_, isAction0_))
      .actionIs(action_);
}

}  // namespace Hardware::VornTunnel
