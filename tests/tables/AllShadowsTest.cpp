/*
 * Runs the tables' downloads on whole simulated switches and checks what reaches the chips, which
 * FAPs a download names and what it traces. Each test goes through downloadAllShadows(), which
 * adds the sections, starts the agent and lets it settle, so the checks see finished downloads.
 */
#include <gmock/gmock.h>

#include "accessors/EpniIsidTable.h"
#include "accessors/FwdActProfileTable.h"
#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "sim/Agent.h"
#include "sim/EvecSection.h"
#include "sim/IsidSection.h"
#include "sim/IvecSection.h"
#include "sim/LifTableSection.h"
#include "sim/OutAcTableSection.h"
#include "sim/PortSection.h"
#include "sim/TcamSection.h"
#include "sim/TpidSection.h"

namespace {

using namespace Hardware;
using namespace Sim;

void downloadAllShadows(Agent& agent) {
  agent.add<LifTableSection>().bankSize = 64;
  agent.add<OutAcTableSection>().entriesPerBank = 256;
  agent.add<EvecSection>();
  agent.add<IvecSection>();
  agent.add<IsidSection>();
  agent.add<TpidSection>();
  agent.add<TcamSection>().banks->inuseTcamBankMapIs(1);
  agent.add<PortSection>();
  agent.vornStatus->portIs(Qenet::IntfId("Ethernet1"), 101, {0, 5, 1});
  agent.start();
  agent.settle();
}

// The reference for FAP 0 of a mixed switch. It is returned as a value because the agent ends with
// this function.
Image firstGenerationAlone() {
  Agent agent({jericho});
  downloadAllShadows(agent);
  return agent.chips->image({0});
}

TEST(AllShadows, EachChipOfAMixedSwitchGetsItsOwnTablesOnly) {
  const Image alone = firstGenerationAlone();
  Agent agent({jericho, jericho2});
  downloadAllShadows(agent);
  const Chips& chips = *agent.chips;

  // FAP 0 is a Jericho in both switches, so a row meant for the Jericho2 that reached it would
  // show as a difference.
  EXPECT_TRUE(chips.image({0}) == alone);
  EXPECT_EQ(chips.row<EpniIsidTable>(0, 4095), Words{0});
  for (const U8 core : {0, 1}) {
    for (const U32 trap : {35, 36, 37}) EXPECT_TRUE(chips.fields<FwdActProfileTable>(1, trap, {core}).trap());
    EXPECT_EQ(chips.row<SnoopCodeToCmd>(1, 318, {core}), Words{18});
  }

  // Equal versions alone would also hold on a ring that was never used, so the vxlan ring must
  // have sent something.
  EXPECT_GT(agent.rings.vxlan.config->enqueueVersion(), 0);
  for (const Ring& ring : {agent.rings.vxlan, agent.rings.vt}) {
    EXPECT_EQ(ring.status->completedVersion(), ring.config->enqueueVersion());
  }
}

TEST(AllShadows, ADownloadLeavesTheFapsOutsideItsMaskAlone) {
  Agent agent({jericho, jericho, jericho2, jericho2});
  downloadAllShadows(agent);
  // FAPs 0 and 2 each have a twin of their own generation, 1 and 3, which a download that went by
  // chip type alone would include.
  for (const U8 fap : {0, 2}) {
    for (const auto& [name, table] : agent.hwShadow->table()) {
      const auto batch = table->download("jericho", {fap});
      // A table may give no batch for a FAP, for instance when its generation does not match.
      if (!batch) continue;
      for (const auto& cmd : batch->cmd()) ASSERT_EQ(cmd->fapmask(), Quillix::Fapmask{fap}) << name;
    }
  }
}

TEST(AllShadows, ADownloadClosesWithItsCountAndItsDuration) {
  const Zel::Capture capture;
  Zel::traceSettingIs("HwTableAccess/0");
  Agent agent({jericho, jericho2});
  downloadAllShadows(agent);
  Zel::traceSettingIs("");
  // A superset is enough, so traces of further tables do not matter.
  EXPECT_THAT(capture.traces(),
              testing::IsSupersetOf({
                  "AradEpniIsidTable::download(): Enqueued 2 cmds for fapType=jericho, took 0 seconds",
                  "IngressVlanDomainTable::download issued 256 commands, took 0 seconds",
                  "JerichoEedbAcTable(JerichoEedbAcTable)::download issued 0, took 0 seconds",
              }));
}

}  // namespace
