// The write and the delete of one GLEM entry in one memory. Each is a PlainEmRequest whose key and payload
// are the entry's words; the option and the flag do not change it.
#pragma once

#include "platform/glem/GlemEntry.h"
#include "platform/mdb/Cmdlets.h"

namespace Hardware::Vorn {

class GlemCmd : public VornMdb::EmTableSchanCmdlet {
  ZEL_TYPE(GlemCmd)
  ZEL_INPUT(entry, GlemEntry)
  ZEL_INPUT(cmdOption, U32)
  ZEL_INPUT(cmdFlag, bool)

  void fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const FapRevision&, U8) const final;

 protected:
  GlemCmd(VornMdb::EmCommand command, const Quillix::Fapmask& fapmask, Ptr<const Status> vornStatus,
          VornMdb::PhysicalTableId tableId, const GlemEntry& entry, U32 cmdOption, bool cmdFlag)
      : EmTableSchanCmdlet(fapmask, std::move(vornStatus), tableId),
        entry_(entry),
        cmdOption_(cmdOption),
        cmdFlag_(cmdFlag),
        command_(command) {}

 private:
  VornMdb::EmCommand command_;
};

class GlemWriteCmd : public GlemCmd {
  ZEL_TYPE(GlemWriteCmd)
  ZEL_CONSTRUCTOR(GlemWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Status> vornStatus,
                  VornMdb::PhysicalTableId tableId, const GlemEntry& entry, U32 cmdOption, bool cmdFlag)
      : GlemCmd(VornMdb::EmCommand::insert, fapmask, std::move(vornStatus), tableId, entry, cmdOption,
                cmdFlag) {}
};
ZEL_FACTORY(glemWriteCmdFactory, GlemWriteCmd)

class GlemDeleteCmd : public GlemCmd {
  ZEL_TYPE(GlemDeleteCmd)
  ZEL_CONSTRUCTOR(GlemDeleteCmd, const Quillix::Fapmask& fapmask, Ptr<const Status> vornStatus,
                  VornMdb::PhysicalTableId tableId, const GlemEntry& entry, U32 cmdOption, bool cmdFlag)
      : GlemCmd(VornMdb::EmCommand::remove, fapmask, std::move(vornStatus), tableId, entry, cmdOption,
                cmdFlag) {}
};
ZEL_FACTORY(glemDeleteCmdFactory, GlemDeleteCmd)

}  // namespace Hardware::Vorn
