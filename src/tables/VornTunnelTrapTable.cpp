#include "tables/VornTunnelTrapTable.h"

#include "accessors/FwdActProfileTable.h"
#include "base/zel/Trace.h"
#include "platform/chip/DestinationId.h"

ZEL_SOURCE("VornTunnelTrapTable")
ZEL_TRACE_FACILITY("VornTunnelTrapTable")

namespace Hardware::VornTunnel {
namespace {

struct TrapAction {
  const char* traceName;
  Vorn::SystemPhyPortId systemPort;
  bool addVsi;
};

TrapAction actionOf(U32 trap) {
  switch (trap) {
    case Vorn::trapMplsTtl0Vtt:
    case Vorn::trapMplsTtl1Vtt:
      return {.traceName = "setMplsTtlVttTrapFields", .systemPort = 43, .addVsi = true};
    case Vorn::trapMplsCw1Vtt:
      return {.traceName = "setMplsCw1VttTrapFields", .systemPort = 37, .addVsi = false};
    default: ZEL_FAIL("false", "invalid trap index ", trap);
  }
}

}  // namespace

void VornTunnelTrapTable::setTrapFields(U8* buf, ChipType chipType, U32 len, const Vorn::TableIndex& index,
                                        const Quillix::Fapmask&, U8) const {
  ZEL_TRACE(8, "VornTunnelTrapTable::", __func__, " trapId: ", index);
  const TrapAction action = actionOf(index.first());
  FwdActProfileTable profile(chipType, buf, len, /*existing=*/false, /*variant=*/0);
  const Vorn::FapType fapType = chipTypeToFapType(chipType);
  ZEL_TRACE(8, action.traceName, " fapType ", fapType, " chipType ", chipType);

  Vorn::DestinationId destination;
  destination.destinationFlowFromSysportIs(action.systemPort);
  profile.destinationValueIs(destination.encodedDestId(fapType));
  profile.destinationOverwriteIs(true);
  if (action.addVsi) profile.destinationAddVsiIs(true);
  profile.fwdDestinationValidIs(true);
  profile.trapIs(true);
}

}  // namespace Hardware::VornTunnel
