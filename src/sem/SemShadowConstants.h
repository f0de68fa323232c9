// The sizes of each key type's shadow table, and of the region of local memory that holds them all. They are
// part of what is stored: a table whose sizes change over a restart starts empty.
#pragma once

#include "platform/agent/SemKey.h"
#include "platform/chip/Status.h"

namespace Hardware::VornTunnel {

#define SEM_CONSTANT(name, value)               \
  static constexpr U32 name() { return value; } \
  ZEL_FUNCTIONS(name)

class SemShadowConstants : public Pilko::Node {
  ZEL_TYPE(SemShadowConstants)
  ZEL_CONSTRUCTOR(SemShadowConstants) = default;

  // In bytes, as are all the sizes.
  static U32 tableManagerAllowedSize(const Ptr<const Vorn::Status>& status);
  ZEL_FUNCTIONS(tableManagerAllowedSize)

  SEM_CONSTANT(tableManagerSize, 0x9a0000)
  SEM_CONSTANT(tableManagerJ2Size, 0xf92000)
  SEM_CONSTANT(isemTunnelKeySize, 7)
  SEM_CONSTANT(isemTunnelNumEntries, 8192)
  SEM_CONSTANT(isemTunnelManagedNumEntries, 4096)
  SEM_CONSTANT(isemTunnelEncodedNumEntries, 4096)
  SEM_CONSTANT(isemTunnelEncodedManagedNumEntries, 4096)
  SEM_CONSTANT(isemTunnelP2PKeySize, 11)
  SEM_CONSTANT(isemIpsecTunnelIdKeySize, 2)
  SEM_CONSTANT(isemVxlanUdpEspKeySize, 2)
  SEM_CONSTANT(isemTunnelP2PNumEntries, 1024)
  SEM_CONSTANT(isemUsidEm16KeySize, 5)
  SEM_CONSTANT(isemUsidEm16NumEntries, 16384)
  SEM_CONSTANT(isemInAcKeySize, 6)
  SEM_CONSTANT(isemInAcNumEntries, 262144)
  SEM_CONSTANT(isemMplsLabelKeySize, 7)
  SEM_CONSTANT(isemMplsLabelNumEntriesGen3, 16384)
  SEM_CONSTANT(isemMplsLabelNumEntriesGen4, 51200)
  SEM_CONSTANT(isemVplsGlobInLifVidKeySize, 7)
  SEM_CONSTANT(isemVplsGlobInLifVidNumEntries, 65536)
  SEM_CONSTANT(isemPimBidirKeySize, 5)
  SEM_CONSTANT(isemPimBidirNumEntries, 65536)
  SEM_CONSTANT(isemTapAggMplsTermKeySize, 1)
  SEM_CONSTANT(isemTapAggVxlanTermKeySize, 2)
  SEM_CONSTANT(isemTapAggNumEntries, 2048)
  SEM_CONSTANT(isemTcamSharingKeySize, 3)
  SEM_CONSTANT(isemTcamSharingNumEntries, 16384)
  SEM_CONSTANT(isemVxlanVtepKeySize, 6)
  SEM_CONSTANT(isemVxlanVniKeySize, 7)
  SEM_CONSTANT(isemVxlanVni2VrfKeySize, 4)
  SEM_CONSTANT(isemInnerEthKeySize, 3)
  SEM_CONSTANT(isemVxlanVtep6MsbKeySize, 10)
  SEM_CONSTANT(isemVxlanVtep6LsbKeySize, 11)
  SEM_CONSTANT(isemVxlanMcastSgiKeySize, 10)
  SEM_CONSTANT(isemInnerEthVlanKeySize, 5)
  SEM_CONSTANT(isemVxlanVtepNumEntries, 32768)
  SEM_CONSTANT(isemVxlanVniNumEntries, 4096)
  SEM_CONSTANT(isemVxlanVniDivergentNumEntries, 524288)
  SEM_CONSTANT(isemVxlanVni2VrfNumEntries, 4096)
  SEM_CONSTANT(isemInnerEthNumEntries, 128)
  SEM_CONSTANT(isemVxlanVtep6MsbNumEntries, 20480)
  SEM_CONSTANT(isemVxlanVtep6LsbNumEntries, 20480)
  SEM_CONSTANT(isemVxlanMcastSgiNumEntries, 20480)
  SEM_CONSTANT(isemInnerEthVlanNumEntries, 8192)
  SEM_CONSTANT(esemVsiVdKeySize, 5)
  SEM_CONSTANT(esemVsiVdNumEntries, 32768)
  SEM_CONSTANT(esemCvidVdFodoKeySize, 5)
  SEM_CONSTANT(esemCvidVdFodoNumEntries, 32768)
  SEM_CONSTANT(esemGlobInLifVdKeySize, 5)
  SEM_CONSTANT(esemGlobInLifVdNumEntries, 32768)
  SEM_CONSTANT(esemLocalOutlifKeySize, 3)
  SEM_CONSTANT(esemLocalOutlifNumEntries, 1024)
  SEM_CONSTANT(basicPayloadSize, 3)
  SEM_CONSTANT(isemPayloadFecAndLifSize, 5)
  SEM_CONSTANT(extendedEsemPayloadSize, 11)
  SEM_CONSTANT(esemDualHomePayloadSize, 5)
  SEM_CONSTANT(esemSvtagPayloadSize, 5)

  // The first number after the key types ends the process; greater ones give 0.
  static U32 keySizeBytes(SemKeyType keyType);
  static U32 resultSizeBytes(SemKeyType keyType);
  // Whether the table is half as large in a system with a BCM88480.
  static bool halfScaleForQ2a(SemKeyType keyType);
  static U32 numEntries(SemKeyType keyType, const Ptr<const Vorn::Status>& status);
  ZEL_FUNCTIONS(keySizeBytes, resultSizeBytes, halfScaleForQ2a, numEntries)
};

#undef SEM_CONSTANT

}  // namespace Hardware::VornTunnel
