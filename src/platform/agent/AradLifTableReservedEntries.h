// The fixed indices of the well-known in-LIF entries. Other agents point their lookups at them.
#pragma once

#include "base/pilko/Types.h"

namespace Hardware::VornTunnel {

// Gives entries in two banks of the in-LIF table their constant positions. Both banks count from
// 0, so an index has a meaning only together with its bank: 1 is the default entry in the first
// and the decap group in the second. Each bank's count is one more than its highest index, so an
// entry added at the end must raise it too.
struct AradLifTableReservedEntries {
  // In lifBankPortDefault. Index 0 holds a copy of the default entry.
  static constexpr U32 defaultLifIndex() { return 1; }
  // The end is inclusive: 2 to 9 makes eight entries, and 10 already belongs to another.
  static constexpr U32 trafficClassLifIndexStart() { return 2; }
  static constexpr U32 trafficClassLifIndexEnd() { return 9; }
  static constexpr U32 l3FloodPortLifIndex() { return 10; }
  static constexpr U32 tapAggVlanMembershipDropLifIndex() { return 11; }
  static constexpr U32 numInPortDefaultBank() { return 12; }

  // In lifBankWellKnown.
  static constexpr U32 vxlanMyVtepLifIndex() { return 0; }
  static constexpr U32 decapGroupLifIndex() { return 1; }
  static constexpr U32 mplsOverGreWorkaroundLifIndex() { return 2; }
  // This range has no end of its own. The next index in use is 9, which leaves it six entries, 3
  // to 8.
  static constexpr U32 tapAggMplsLifIndexStart() { return 3; }
  static constexpr U32 mplsReservedPopLifIndexStart() { return 9; }
  // Inclusive as well, so the range is the two entries 9 and 10.
  static constexpr U32 mplsReservedPopLifIndexEnd() { return 10; }
  static constexpr U32 vxlanMyVtepSkipEthLifIndex() { return 11; }
  static constexpr U32 vxlanDropLifIndex() { return 12; }
  static constexpr U32 tapAggVxlanLifIndex() { return 13; }
  static constexpr U32 vxlanBringupLifIndex() { return 14; }
  static constexpr U32 vxlanInnerEthLifIndex() { return 15; }
  static constexpr U32 mplsStaticLspLifIndex() { return 16; }
  static constexpr U32 mplsStaticDummyLifIndex() { return 17; }
  static constexpr U32 vxlanDecapSGILifIndex() { return 18; }
  static constexpr U32 vxlanDecapSGIMissLifIndex() { return 19; }
  static constexpr U32 vxlanDecapSipMissLifIndex() { return 20; }
  static constexpr U32 evpnMplsL2DecapLifIndex() { return 21; }
  static constexpr U32 vxlanBringupV6LifIndex() { return 22; }
  static constexpr U32 vxlanDecapFromPeerMlagVtepLifIndex() { return 23; }
  static constexpr U32 pwInnerEthLifIndex() { return 24; }
  static constexpr U32 vtt5VniToVrfDummyLifIndex() { return 25; }
  static constexpr U32 mplsStaticPwInnerEthLifIndex() { return 26; }
  static constexpr U32 vxlanDummyDropLifIndex() { return 27; }
  static constexpr U32 vxlanDecapSGIBudNodeLifIndex() { return 28; }
  static constexpr U32 vxlanDecapPeerMlagVtepSGILifIndex() { return 29; }
  static constexpr U32 numInWellKnownBank() { return 30; }
};

}  // namespace Hardware::VornTunnel
