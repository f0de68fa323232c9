/*
 * Turns TCAM entries into write commands built on the agent's shadow tables, and passes them to
 * one ring. registerShadows makes and registers the shadows. entryIs and vrfSelectionIs then
 * collect keys and actions in separate batches, whose order send chooses. wipe goes through the
 * zero table instead. The shadow pointers are null before the first registerShadows and after
 * stop, so writes belong in between.
 */
#include "sim/TcamSection.h"

#include "commands/TcamCmds.h"
#include "sim/Agent.h"

namespace Sim {

using namespace Hardware::VornTunnel;

constexpr Quillix::Fapmask allFaps = Quillix::Fapmask::allFaps();

void TcamSection::registerShadows() {
  const auto add = [this](auto factory, const char* name, auto bankStatus) {
    const auto table = factory(name, agent_.vornStatus, agent_.fapRevProperties, bankStatus);
    agent_.hwShadow->tableIs(table);
    return table;
  };
  // A key table and its action table share one bank status, so the two stay in step on which banks
  // are in use.
  rows = add(tunnelTerminationTcamTableFactory, "TunnelTerminationTcamTable", banks);
  actions = add(tunnelTerminationActionTableFactory, "TunnelTerminationActionTable", banks);
  vrfRows = add(ip6VrfSelectionTcamTableFactory, "Ip6VrfSelectionTcamTable", vrfBanks);
  vrfActions = add(ip6VrfSelectionActionTableFactory, "Ip6VrfSelectionActionTable", vrfBanks);
  // Every start downloads every table. This one has no banks except during wipe(), so it disturbs no live
  // entry.
  zeros = add(TcamZeroTable::TcamZeroTableIs, "TcamZeroTable", aradTcamHwStatusFactory("banksToWipe"));
}

// banks and vrfBanks are kept, so the next start's shadows get the same bank maps.
void TcamSection::stop() {
  rows = zeros = nullptr;
  actions = nullptr;
  vrfRows = nullptr;
  vrfActions = nullptr;
}

void TcamSection::entryIs(U8 bank, U32 index, const TcamHwShadowEntry& entry, VornLifIndex inLif,
                          VxlanType vxlanType) {
  const auto rowWrites = Quillix::schanCmdsFactory();
  // A row takes two commands, the key and then its mask.
  for (const bool mask : {false, true}) {
    const auto cmd =
        tunnelTerminationTcamWriteCmdFactory(rows, allFaps, agent_.vornStatus, entry.valid(), bank, index,
                                             entry.entryType(), entry.ip6Info(), entry.greInfo(), mask);
    cmd->ip4InfoIs(entry.ip4Info());
    rowWrites->cmdEnq(cmd);
  }
  const auto actionWrites = Quillix::schanCmdsFactory();
  for (const bool isAction0 : {true, false}) {
    const auto cmd = tunnelTerminationActionWriteCmdFactory(actions, allFaps, agent_.vornStatus,
                                                            entry.valid(), bank, index, isAction0);
    cmd->lifIndexIs(inLif);
    cmd->dbIs(encodingOf(entry.entryType()) == TcamEncoding::ip6 ? VornTcam::Database::ip6TunnelTermination
                                                                 : VornTcam::Database::ip4TunnelTermination);
    // Derived from the type, so flag and type cannot disagree: v6VxlanTunnelNone gives false, any
    // other type true.
    cmd->v6VxlanTunnelIs(vxlanType != VxlanType::v6VxlanTunnelNone);
    cmd->vxlanTunnelTypeIs(vxlanType);
    cmd->fapRevPropertiesIs(agent_.fapRevProperties);
    actionWrites->cmdEnq(cmd);
  }
  send(entry.valid(), rowWrites, actionWrites);
}

void TcamSection::vrfSelectionIs(U8 bank, U32 index, bool valid, const Ip6VrfSelectionTcamHwEntryInfo& entry,
                                 Ip6VrfSelectionActionInfo vrfs) {
  const auto rowWrites = Quillix::schanCmdsFactory();
  const auto actionWrites = Quillix::schanCmdsFactory();
  // `second` adds 0 or 1: bank 4 stands for banks 4 and 5, at the same index. With two actions per
  // bank, that makes two row commands and four action commands.
  for (const bool second : {false, true}) {
    rowWrites->cmdEnq(ip6VrfSelectionTcamWriteCmdFactory(
        vrfRows, allFaps, agent_.vornStatus, valid, bank + second, index, entry, second, /*mask=*/false));
    for (const bool isAction0 : {true, false}) {
      const auto cmd = ip6VrfSelectionActionWriteCmdFactory(vrfActions, allFaps, agent_.vornStatus, valid,
                                                            bank + second, index, isAction0, second);
      cmd->ip6VrfSelectionActionInfoIs(vrfs);
      actionWrites->cmdEnq(cmd);
    }
  }
  send(valid, rowWrites, actionWrites);
}

void TcamSection::send(bool valid, const Ptr<Quillix::SchanCmds>& rowWrites,
                       const Ptr<Quillix::SchanCmds>& actionWrites) {
  // A valid entry sends its actions and then its key; a deletion sends the key and then the
  // actions.
  agent_.rings.ipv4Tt.config->send(valid ? actionWrites : rowWrites);
  agent_.rings.ipv4Tt.config->send(valid ? rowWrites : actionWrites);
}

void TcamSection::wipe(VornTcam::TcamBankMap bankMap) {
  // One bit stands for one bank, so map 5 picks banks 0 and 2. The map must be set before download
  // is called, and cleared afterwards, or the next start's download would wipe these banks again.
  zeros->aradTcamHwStatus()->inuseTcamBankMapIs(bankMap);
  agent_.rings.ipv4Tt.config->send(zeros->download(zeros->name(), allFaps));
  zeros->aradTcamHwStatus()->inuseTcamBankMapIs(0);
}

}  // namespace Sim
