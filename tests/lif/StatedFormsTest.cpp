#include "accessors/IsemMgmtReq.h"
#include "accessors/TcamActionTable.h"
#include "accessors/VttInPpPortConfig0.h"
#include "base/zel/Reflection.h"
#include "commands/AradISemWriteCmd.h"
#include "commands/PortCmds.h"
#include "commands/TcamBanks.h"
#include "commands/TcamCmds.h"
#include "sem/SemShadow.h"
#include "sem/SemShadowConstants.h"
#include "sem/SemShadowHelper.h"
#include "tables/PortTables.h"
#include "tests/lif/Switch.h"
#include "tests/support/Cmdlets.h"

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask;

// In-LIF 5 of the attachment-circuit bank: its own row in the second generation's layout, row 8 in the
// first's, which gives every pair of its entries three rows.
constexpr VornLifIndex inLif(5, AradLifBank::lifBankAc());
constexpr U32 rowOfTheStart = 0x10005;

// A caller written to the forms that the agent and the other subsystems are written to, in the agent's order:
// the shadow memory, which registers the exact-match tables of a shadow made by its factory alone, then the
// exact-match, port and TCAM writes, made with the stated arguments alone, by name as the agent makes them or
// with the factories. A Jericho joins the Jericho2 switch before any of them is made: each names the in-LIF
// in the layout of the start on the Jericho2, where the oldest FAP's would put it in row 8.
TEST(StatedForms, ACallerOfTheStatedFormsGetsTheInLifLayoutOfTheStart) {
  Switch s({Sim::jericho2});
  s.agent.vornStatus->maxFapsIs(2);
  s.start();
  EXPECT_EQ(s.agent.semShadow->table().size(), 28);
  s.agent.addFap(1, Sim::jericho);
  s.agent.bringUp(1);
  s.agent.settle();
  ASSERT_EQ(s.agent.vornStatus->oldestFapInSystem(), Vorn::fapTypeJericho);

  const auto& status = s.agent.vornStatus;
  const auto& properties = s.agent.fapRevProperties;
  const auto send = [&](const Ptr<Quillix::SchanCmds>& batch) {
    s.agent.rings.vt.config->send(batch);
    s.agent.settle();
  };

  // Exact match: through the registered shadow, through a helper of its own, and by name.
  const auto labelOf = [](U32 label) { return SemKey(SemKeyType::isemMplsLabel, label << 1); };
  const auto entryOf = [&](U32 label) {
    SemPayloadBasic payload;
    payload.lifIndexIs(inLif);
    return SemEntry(SemCmdType::semAdd, labelOf(label), payload);
  };
  send(s.agent.semShadow->table(SemKeyType::isemMplsLabel)->processEntry(Fapmask{0}, entryOf(1)));
  const auto helper = semShadowHelperFactory(16, SemShadowConstants::keySizeBytes(SemKeyType::isemMplsLabel),
                                             SemShadowConstants::resultSizeBytes(SemKeyType::isemMplsLabel),
                                             SemKeyType::isemMplsLabel, status, properties);
  send(Support::batchOf({helper->isemWriteCmd(Fapmask{0}, entryOf(2))}));
  const SemKey byName = labelOf(3);
  const Zel::Any isem = Zel::construct(
      "Hardware::VornTunnel::AradISemWriteCmd",
      {"{0}", status, byName.physicalTableId(), SemTableType::isemA, entryOf(3), false, properties});
  send(Support::batchOf({isem.as<Ptr<Quillix::SchanCmd>>()}));
  std::map<U32, U64> isemInLifs;
  const SemKey key = labelOf(1);
  const U8 variant = key.asicUtilsVariant(Vorn::majorBcm88690, key.physicalTableId());
  for (const auto& [place, words] : s.agent.chips->exactMatch(0, key.physicalTableId())) {
    const Sim::Decoded<IsemMgmtReq> request(Sim::jericho2, words, variant);
    isemInLifs[request.mplsLabel()] = request.inLif();
  }
  EXPECT_EQ(isemInLifs, (std::map<U32, U64>{{1, rowOfTheStart}, {2, rowOfTheStart}, {3, rowOfTheStart}}));

  // A port's default in-LIF: the shadow's download, and a write made by name.
  const auto mapping = DefaultPortLifMapping::DefaultPortLifMappingIs();
  mapping->lifIndexIs({0, 4, 0}, inLif);
  const auto ports = defaultPortLifTableFactory("DefaultPortLifTable", status, properties, mapping);
  send(ports->download("jericho2", Fapmask{0}));
  const Zel::Any port = Zel::construct("Hardware::VornTunnel::VttPpPortConfigWriteCmd",
                                       {"{0}", status, 6, inLif, 6, properties});
  send(Support::batchOf({port.as<Ptr<Quillix::SchanCmd>>()}));
  for (const U32 ppPort : {4, 6}) {
    EXPECT_EQ(s.agent.chips->fields<VttInPpPortConfig0>(0, ppPort).defaultPortLif(), rowOfTheStart) << ppPort;
  }

  // A TCAM action, whose in-LIF and the rest the agent sets by name after making it.
  const Zel::Any action = Zel::construct("Hardware::VornTunnel::TunnelTerminationActionWriteCmd",
                                         {nullptr, "{0}", status, true, 0, 7, true});
  action.set("lifIndex", {inLif});
  action.set("db", {"ip4TunnelTermination"});
  action.set("fapRevProperties", {properties});
  send(Support::batchOf({action.as<Ptr<Quillix::SchanCmd>>()}));
  const U16 actionBank = swTcamBankToHwActionBankId(Sim::jericho2, 0, /*isAction0=*/true);
  // The second generation keeps the in-LIF in the top 20 bits of an IPv4 action.
  EXPECT_EQ(s.agent.chips->fields<TcamActionTable>(0, 7, {.arrayIndex = actionBank}).action() >> 12,
            rowOfTheStart);
}

}  // namespace
}  // namespace Hardware::VornTunnel
