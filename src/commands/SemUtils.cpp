#include "commands/SemUtils.h"

#include "base/zel/Trace.h"
#include "commands/AradESemWriteCmd.h"
#include "commands/AradISemWriteCmd.h"
#include "platform/chip/Status.h"

ZEL_SOURCE("VornTunnelCommonUtils")
ZEL_TRACE_FACILITY("VornTunnelCommonUtils")

namespace Hardware::VornTunnel {

using VornMdb::PhysicalTableId;

namespace {

// Null unless the command is of that very class.
template <class Cmd>
const Cmd* exactly(const Ptr<const Quillix::SchanCmd>& cmd) {
  return cmd && &cmd->typeData() == &Cmd::fwkType() ? static_cast<const Cmd*>(cmd.get()) : nullptr;
}

}  // namespace

void doMaybeEnqueueIsem3ReplicationCmd(const Ptr<const Quillix::SchanCmd>& cmdToReplicate,
                                       const Ptr<Quillix::SchanCmds>& cmds) {
  ZEL_TRACE(8, __func__);
  const auto* cmd = exactly<AradISemWriteCmd>(cmdToReplicate);
  if (!cmd) {
    ZEL_TRACE(8, __func__, "cmdToReplicate is not an ISEM write command,", " nothing to do");
    return;
  }
  if (cmd->physicalTableId() != PhysicalTableId::physicalTableIsem2) return;
  if (cmd->vornStatus()->fapmaskOfType(Vorn::fapTypeJericho2).empty()) return;

  ZEL_TRACE(8, __func__, "Replicating cmd to ISem3");
  cmds->cmdEnq(aradISemWriteCmdFactory(cmd->fapmask(), cmd->vornStatus(), PhysicalTableId::physicalTableIsem3,
                                       cmd->isemTableType(), cmd->request(), cmd->isConvergentEntry(),
                                       cmd->fapRevProperties()));
}

void doMaybeEnqueueEsemCore1Cmd(const Ptr<const Quillix::SchanCmd>& writeCmd,
                                const Ptr<Quillix::SchanCmds>& cmds) {
  ZEL_TRACE(8, __func__);
  const auto* cmd = exactly<AradESemWriteCmd>(writeCmd);
  if (!cmd) {
    ZEL_TRACE(8, __func__, "writeCmd is not an ESEM write command,", " nothing to do");
    return;
  }
  if (!cmd->vornStatus()->fapRevMajorHas(Vorn::majorBcm88680)) return;

  cmds->cmdEnq(aradESemCore1WriteCmdFactory(cmd->fapmask(), cmd->vornStatus(), cmd->physicalTableId(),
                                            cmd->request()));
}

SemTableType keyToSemTableType(const SemKey& key) {
  using enum SemKeyType;
  ZEL_TRACE(0, __func__, " key type ", key.keyType());
  if (Zel::valueOf(key.keyType()) >= numSemKeyTypes) {
    ZEL_FAIL("false", "Invalid SEM table key type ", key.keyType());
  }

  switch (key.keyType()) {
    case isemInAc:
      return ISemKeyInAc(key).tagFormat() == ISemKeyInAc::TagFormat::doubleTagged ? SemTableType::isemA
                                                                                  : SemTableType::isemB;
    case isemTcamSharing:
    case isemVxlanVni:
    case isemInnerEthVlan:
    case isemVxlanVni2Vrf: return SemTableType::isemB;
    case esemVsiVd:
    case esemCvidVdFodo:
    case esemGlobInLifVd:
    case esemLocalOutlif: return SemTableType::esem;
    default: return SemTableType::isemA;
  }
}

Quillix::Fapmask fapsUnableToTake(const SemEntry& entry, const Quillix::Fapmask& fapmask,
                                  const Vorn::Status& status,
                                  const Ptr<const FapRevProperties>& fapRevProperties) {
  const bool esem = keyToSemTableType(entry.key()) == SemTableType::esem;
  const Vorn::FapType inLifLayout = status.layoutFapType();
  Quillix::Fapmask unable;
  for (const auto& [revision, faps] : status.fapmaskByRevision()) {
    const Quillix::Fapmask asked = faps & fapmask;
    if (asked.empty()) continue;
    const bool takes = esem ? AradESemWriteCmdBase::takes(entry, revision.chipType())
                            : AradISemWriteCmd::takes(entry, revision, inLifLayout, fapRevProperties);
    if (!takes) unable |= asked;
  }
  return unable;
}

SemPayloadBasic semPayloadBasic(const SemPayload& payload) {
  ZEL_SASSERT_AS(payload.payloadType() == SemPayloadType::payloadBasic,
                 "payload.payloadType() == payloadBasic()",
                 "payloadType must be payloadBasic to create SemPayloadBasic");
  return SemPayloadBasic(payload);
}

void createISemTunnelKeys(Qenet::IpAddr ipAddr, Vorn::AradISemKeyTunnelType tunnelType, U32 nnRemPrefixLen,
                          std::vector<SemKey>& keys) {
  ZEL_TRACE(8, __func__, ", ipAddr: ", ipAddr, ", nnRemPrefixLen: ", nnRemPrefixLen);
  const auto type = static_cast<U8>(tunnelType.value());
  if (nnRemPrefixLen == 0) {
    ISemKeyTunnel key;
    key.tunnelTypeIs(type);
    key.ipv4DipIs(ipAddr.value());
    keys.push_back(key);
    return;
  }

  constexpr U32 nibbleBits = 4;
  for (U64 nibble = 0; nibble < 1 << nibbleBits; ++nibble) {
    ISemKeyTunnelEncoded key;
    key.tunnelTypeIs(type);
    key.encodedDipIs((nibble << Qenet::IpAddr::bits | ipAddr.value()) << nnRemPrefixLen % nibbleBits);
    keys.push_back(key);
  }
}

Jericho2Ipv4TunnelType::Item v4QualifierTunnelType(Tunnel::Decap::TunnelType tunnelType) {
  using Item = Jericho2Ipv4TunnelType::Item;
  using Tunnel::Decap::TunnelType;
  switch (tunnelType) {
    case TunnelType::any: return Item::any;
    case TunnelType::gre: return Item::gre;
    case TunnelType::ipInIp: return Item::ipInIp;
    case TunnelType::udp: return Item::udp;
  }
  ZEL_FAIL("false", "Unsupported tunnel type");
}

}  // namespace Hardware::VornTunnel
