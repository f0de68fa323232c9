// Free functions around the exact-match commands: the writes that need a twin, the table of a key, and keys
// and payloads for the agent.
#pragma once

#include <vector>

#include "base/net/IpAddr.h"
#include "platform/agent/DecapTunnelType.h"
#include "platform/agent/SemEntry.h"
#include "platform/agent/SemKeyViews.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/schan/SchanCmds.h"

namespace Hardware::VornTunnel {

// Appends a copy for ISEM-3 of a write to ISEM-2, if the system has a second-generation FAP.
void doMaybeEnqueueIsem3ReplicationCmd(const Ptr<const Quillix::SchanCmd>& cmdToReplicate,
                                       const Ptr<Quillix::SchanCmds>& cmds);

// Appends a copy for core 1 of an ESEM write for core 0, if the system has a FAP with two ESEMs.
void doMaybeEnqueueEsemCore1Cmd(const Ptr<const Quillix::SchanCmd>& writeCmd,
                                const Ptr<Quillix::SchanCmds>& cmds);

SemTableType keyToSemTableType(const SemKey& key);

// The FAPs of the mask that the status lists and that cannot be sent the entry. A FAP that has no table for
// the key is sent nothing, and so can; so can a FAP that the status does not know yet.
Quillix::Fapmask fapsUnableToTake(const SemEntry& entry, const Quillix::Fapmask& fapmask,
                                  const Vorn::Status& status,
                                  const Ptr<const FapRevProperties>& fapRevProperties);

// A payload of another type ends the process.
SemPayloadBasic semPayloadBasic(const SemPayload& payload);

// Appends the keys that terminate a tunnel to the address: a plain one if `nnRemPrefixLen` is 0, otherwise an
// encoded one for each value of a nibble.
void createISemTunnelKeys(Qenet::IpAddr ipAddr, Vorn::AradISemKeyTunnelType tunnelType, U32 nnRemPrefixLen,
                          std::vector<SemKey>& keys);

Jericho2Ipv4TunnelType::Item v4QualifierTunnelType(Tunnel::Decap::TunnelType tunnelType);

}  // namespace Hardware::VornTunnel
