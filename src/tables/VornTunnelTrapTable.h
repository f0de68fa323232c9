// Jericho2's traps for MPLS packets whose TTL runs out or whose control word starts with 1, both at the
// tunnel-termination stage. Each sends the packet to a fixed destination, so the table holds no state.
#pragma once

#include "platform/schan/VornSharedHwTable.h"

namespace Hardware::VornTunnel {

class VornTunnelTrapTable : public Vorn::TrapIdHwTable {
  ZEL_TYPE(VornTunnelTrapTable)
  ZEL_CONSTRUCTOR(VornTunnelTrapTable, Pilko::String name, Vorn::AppId appId, Ptr<const Vorn::Status> status)
      : TrapIdHwTable(std::move(name), appId, std::move(status)) {}

  // A trap of another agent ends the process.
  void setTrapFields(U8* buf, ChipType chipType, U32 len, const Vorn::TableIndex& index,
                     const Quillix::Fapmask& fapmask, U8 variant) const override;
};
ZEL_FACTORY(vornTunnelTrapTableFactory, VornTunnelTrapTable)

}  // namespace Hardware::VornTunnel
