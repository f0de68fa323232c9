// Removes from the chips and the shadow what an earlier run left and this one has not programmed again. The
// agent runs it once its configuration is complete. It never deletes a key on a FAP for which this run has
// programmed it, whatever the key's scope was before. Running it again sends the same deletes again. The
// shadow's record keeps its deletes until the next start, which sends them again: nothing here learns when
// the ring has carried them, and a kill before then must not leave the keys on the chips.
#pragma once

#include "platform/schan/CmdRing.h"
#include "sem/SemShadow.h"

namespace Hardware::VornTunnel {

class SemShadowAudit : public Pilko::Node {
  ZEL_TYPE(SemShadowAudit)
  ZEL_CONSTRUCTOR(SemShadowAudit, Ptr<SemShadow> semShadow, Ptr<Quillix::CmdRingConfig> downloadCmdRingConfig)
      : semShadow_(std::move(semShadow)), downloadCmdRingConfig_(std::move(downloadCmdRingConfig)) {}
  ZEL_INPUT(semShadow, Ptr<SemShadow>)
  ZEL_INPUT(downloadCmdRingConfig, Ptr<Quillix::CmdRingConfig>)

  // Changes the table and returns all its deletes, without queuing them.
  Ptr<Quillix::SchanCmds> auditTable(const Ptr<SemShadowTable>& table);
  void audit();
  ZEL_FUNCTIONS(auditTable, audit)
};
ZEL_FACTORY(semShadowAuditFactory, SemShadowAudit)

}  // namespace Hardware::VornTunnel
