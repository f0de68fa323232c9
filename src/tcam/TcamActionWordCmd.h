// The write of one action that a download has encoded for the chips of one revision major, which take it
// otherwise than the shadow's image has it. Only the chips of that major are sent it.
#pragma once

#include "accessors/TcamActionTable.h"
#include "commands/Frame.h"

namespace Hardware::VornTunnel {

class TcamActionWordCmd : public EntryWriteCmd<TcamActionTable> {
  ZEL_TYPE(TcamActionWordCmd)
  ZEL_CONSTRUCTOR(TcamActionWordCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  Vorn::FapRevMajor major, U8 bankId, U32 entryIndex, bool isAction0, U32 action);
  ZEL_INPUT(major, Vorn::FapRevMajor)
  // The TCAM bank.
  ZEL_INPUT(bankId, U8)
  ZEL_INPUT(entryIndex, U32)
  ZEL_INPUT(isAction0, bool)
  ZEL_INPUT(action, U32)

  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(tcamActionWordCmdFactory, TcamActionWordCmd)

}  // namespace Hardware::VornTunnel
