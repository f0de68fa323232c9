/*
 * Decides by a fixed switch which of the two ISEM tables a kind of entry belongs to, and logs
 * clashes over a decapsulation address. The accessors for config, status and merge entities all
 * choose through iSemTableType, so moving a kind to the other case group moves all of its entities
 * together.
 */
#include "sem/SemTableMapper.h"

#include "base/net/IpAddr.h"
#include "base/zel/Errors.h"
#include "base/zel/Log.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("SemTableMapper")
ZEL_TRACE_FACILITY("SemTableMapper")

namespace Hardware::VornTunnel {
namespace {

Zel::LogHandle decapIpConflict({"VORN_GRE_DECAP_IP_CONFLICT",
                                "Conflicting GRE tunnel interface and decap-group for decap IP address %s.",
                                "decap-group might not work as expected.", Zel::LogRecord::noAction,
                                /*severity=*/4},
                               /*interval=*/0);

}  // namespace

bool GreIsemMergeConfig::doDecapIpConflictSyslog(const SemKey& key) const {
  // Only the low 32 bits of low() make up the address: 0x10A000001 would be logged as 0x0A000001.
  Zel::log(decapIpConflict, {Qenet::IpAddr(static_cast<U32>(key.low()))});
  return true;
}

// Neighbouring parameters share a type, ISEM-A before ISEM-B in each pair, so swapping two of them
// compiles without complaint and sends entries to the wrong table.
SemTableMapper::SemTableMapper(Pilko::String name, Ptr<SemTableConfig> iSemATableConfig,
                               Ptr<SemTableConfig> iSemBTableConfig, Ptr<SemTableStatus> iSemATableStatus,
                               Ptr<SemTableStatus> iSemBTableStatus,
                               Ptr<GreIsemMergeConfig> greIsemAMergeConfig,
                               Ptr<GreIsemMergeConfig> greIsemBMergeConfig,
                               Ptr<GreIsemMergeStatus> greIsemAMergeStatus,
                               Ptr<GreIsemMergeStatus> greIsemBMergeStatus)
    : Entity(std::move(name)),
      iSemATableConfig_(std::move(iSemATableConfig)),
      iSemBTableConfig_(std::move(iSemBTableConfig)),
      iSemATableStatus_(std::move(iSemATableStatus)),
      iSemBTableStatus_(std::move(iSemBTableStatus)),
      greIsemAMergeConfig_(std::move(greIsemAMergeConfig)),
      greIsemBMergeConfig_(std::move(greIsemBMergeConfig)),
      greIsemAMergeStatus_(std::move(greIsemAMergeStatus)),
      greIsemBMergeStatus_(std::move(greIsemBMergeStatus)) {}

SemTableType SemTableMapper::iSemTableType(ISemEntryType type) const {
  using enum ISemEntryType;
  ZEL_TRACE(7, __func__, ":iSemEntryType ", type);
  // Similar names do not imply the same table: doubleVlanToVsi is in ISEM-A, vlanToVsi in ISEM-B.
  switch (type) {
    case decapGroup:
    case doubleVlanToVsi:
    case mplsRouting:
    case greKey:
    case greTunnel:
    case mplsLabel:
    case myVtep:
    case vtepToFec:
    case vxlanMcastSgi:
    case ipsecTunnel: return SemTableType::isemA;
    case vlanToVsi:
    case vniToVsi:
    case mlagVxlanVd: return SemTableType::isemB;
    // `undefined` leaves the switch and reaches the raise below, as does a value that matches no
    // enumerator.
    case undefined: break;
  }
  // Only the agent asks, by name, so the kind is its input.
  Zel::raise<Zel::RangeError>("Invalid iSem table entry type ", type);
}

}  // namespace Hardware::VornTunnel
