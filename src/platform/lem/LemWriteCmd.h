// The add or the delete of one LEM entry, as a PlainEmRequest. The option and the flag do not change it.
#pragma once

#include "platform/lem/LemEntry.h"
#include "platform/mdb/Cmdlets.h"

namespace Hardware::Vorn {

class LemWriteCmd : public VornMdb::EmTableSchanCmdlet {
  ZEL_TYPE(LemWriteCmd)
  ZEL_CONSTRUCTOR(LemWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Status> vornStatus,
                  const EmEntry& entry, EmCmdType cmdType, U32 cmdOption, bool cmdFlag);
  ZEL_INPUT(entry, EmEntry)
  ZEL_INPUT(cmdType, EmCmdType)

  void fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const FapRevision&, U8) const final;
};
ZEL_FACTORY(lemWriteCmdFactory, LemWriteCmd)

}  // namespace Hardware::Vorn
