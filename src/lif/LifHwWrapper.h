// Gathers the commands of one in-LIF write into a batch, handing each to the managed tables of its bank on
// the way.
#pragma once

#include "commands/AradLifWriteCmd.h"
#include "platform/mdb/TableManager.h"
#include "platform/schan/CmdRing.h"

namespace Hardware::VornTunnel {

class LifHwWrapper : public Pilko::Node {
  ZEL_TYPE(LifHwWrapper)
  ZEL_CONSTRUCTOR(LifHwWrapper, AradLifBank bank, Ptr<VornMdb::TableManager> mdbTableManager,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<Quillix::SchanCmds> batch);
  ZEL_INPUT(bank, AradLifBank)
  ZEL_INPUT(mdbTableManager, Ptr<VornMdb::TableManager>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_INPUT(batch, Ptr<Quillix::SchanCmds>)

  void cmdEnq(const Ptr<AradLifWriteCmd>& cmd) { route(bank_, *mdbTableManager_, *batch_, cmd); }
  void batchEnq();
  ZEL_FUNCTIONS(cmdEnq, batchEnq)

  // What cmdEnq does, for a writer that makes no wrapper for each write.
  [[gnu::hot]] static void route(AradLifBank bank, VornMdb::TableManager& mdbTableManager,
                                 Quillix::SchanCmds& batch, const Ptr<AradLifWriteCmd>& cmd);

 private:
  [[gnu::hot]] static void doEnq(VornMdb::ManagedTableBase& table, Quillix::SchanCmds& batch,
                                 const Ptr<AradLifWriteCmd>& cmd);
};
ZEL_FACTORY(lifHwWrapperFactory, LifHwWrapper)

}  // namespace Hardware::VornTunnel
