// The one entity of an agent that ties the table shadows to the hardware. Making it lays out local memory for
// the shadows registered so far and sets up the DMA ring; startSms then sets the rings and the downloads
// going.
//
// The layout follows from the shadows' names and sizes alone and leaves their data untouched, so a restarted
// agent that registers the same shadows finds what the last one wrote.
#pragma once

#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/memory/TolvaneChunk.h"
#include "platform/schan/CmdRingSmWrapper.h"
#include "platform/schan/LightDownloadSm.h"
#include "platform/schan/VornStatusCopStatusFilter.h"

namespace ShadowLib {
class TableManager;
}

namespace Hardware::VornTunnel {

class SemShadow;
class VornTunnelTrapTable;

class HwTableAccess : public Zel::Entity {
  using RingConfig = Ptr<Quillix::CmdRingConfig>;
  using RingStatus = Ptr<Quillix::CmdRingStatus>;

  ZEL_TYPE(HwTableAccess)
  // clang-format off
  ZEL_CONSTRUCTOR(HwTableAccess, Pilko::String name, Ptr<Quillix::HwShadow> hwShadow,
                  Ptr<const Quillix::CoprocessorStatus> bcmaccelStatus, Pilko::String cmdRingDmaName,
                  Ptr<Tolvane::TolvaneChunk> tolvaneChunk,
                  RingConfig vxlanCmdRingConfig,        RingStatus vxlanCmdRingStatus,
                  RingConfig decapGroupCmdRingConfig,   RingStatus decapGroupCmdRingStatus,
                  RingConfig greCmdRingConfig,          RingStatus greCmdRingStatus,
                  RingConfig ipsecCmdRingConfig,        RingStatus ipsecCmdRingStatus,
                  RingConfig vtCmdRingConfig,           RingStatus vtCmdRingStatus,
                  RingConfig vlanTagToVsiCmdRingConfig, RingStatus vlanTagToVsiCmdRingStatus,
                  RingConfig ipv4TtCmdRingConfig,       RingStatus ipv4TtCmdRingStatus,
                  bool accessHardware, Ptr<const Vorn::Status> vornStatus,
                  Ptr<ShadowLib::TableManager> tableManager, Ptr<SemShadow> semShadow,
                  Ptr<const FapRevProperties> fapRevProperties);
  // clang-format on
  ZEL_INPUT(hwShadow, Ptr<Quillix::HwShadow>)
  ZEL_INPUT(bcmaccelStatus, Ptr<const Quillix::CoprocessorStatus>)
  ZEL_INPUT(cmdRingDmaName, Pilko::String)
  ZEL_INPUT(tolvaneChunk, Ptr<Tolvane::TolvaneChunk>)
  ZEL_INPUT(vxlanCmdRingConfig, RingConfig)
  ZEL_INPUT(vxlanCmdRingStatus, RingStatus)
  ZEL_INPUT(decapGroupCmdRingConfig, RingConfig)
  ZEL_INPUT(decapGroupCmdRingStatus, RingStatus)
  ZEL_INPUT(greCmdRingConfig, RingConfig)
  ZEL_INPUT(greCmdRingStatus, RingStatus)
  ZEL_INPUT(ipsecCmdRingConfig, RingConfig)
  ZEL_INPUT(ipsecCmdRingStatus, RingStatus)
  ZEL_INPUT(vtCmdRingConfig, RingConfig)
  ZEL_INPUT(vtCmdRingStatus, RingStatus)
  // Only held: serving this pair is up to the agent.
  ZEL_INPUT(vlanTagToVsiCmdRingConfig, RingConfig)
  ZEL_INPUT(vlanTagToVsiCmdRingStatus, RingStatus)
  ZEL_INPUT(ipv4TtCmdRingConfig, RingConfig)
  ZEL_INPUT(ipv4TtCmdRingStatus, RingStatus)
  ZEL_INPUT(accessHardware, bool)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(tableManager, Ptr<ShadowLib::TableManager>)
  ZEL_INPUT(semShadow, Ptr<SemShadow>)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)

  ZEL_ATTR(trapHwTable, Ptr<VornTunnelTrapTable>, nullptr)
  ZEL_OWNED(cmdRing, Quillix::QuillixCmdRing)
  ZEL_OWNED(attachedCoprocessor, Quillix::CoprocessorStatus)
  ZEL_OWNED(nullCoprocessor, Quillix::CoprocessorStatus)
  ZEL_OWNED(filteredCoprocessor, Quillix::CoprocessorStatus)
  ZEL_INPUT(cmdRingSmWrapper, Ptr<Vorn::CmdRingSmWrapper>)
  ZEL_OWNED(vornStatusCopStatusFilter, Vorn::VornStatusCopStatusFilter)
  ZEL_OWNED(downloadSm, Quillix::LightDownloadSm)

  ~HwTableAccess() override;

  // In bytes.
  static constexpr U32 cmdRingSize() { return 0x9000; }
  RingConfig downloadCmdRingConfig() const { return vxlanCmdRingConfig_; }

  // As for any owned machine, except that a wrapper that differs only in `accessHardware` is kept and told.
  Ptr<Vorn::CmdRingSmWrapper> cmdRingSmWrapperIs(
      const Pilko::String& name, const Ptr<const Quillix::CmdRingConfigStatusPairs>& pairs,
      const Ptr<const Quillix::CoprocessorStatus>& coprocessorStatus,
      const Ptr<Quillix::CoprocessorStatus>& attachedCoprocessor,
      const Ptr<Quillix::CoprocessorStatus>& nullCoprocessor, const Ptr<Quillix::QuillixCmdRing>& cmdRing,
      U32 ringNumber, bool accessHardware);
  Ptr<Vorn::CmdRingSmWrapper> cmdRingSmWrapperDel();

  // While it is off, batches complete without reaching a chip.
  void accessHardwareIs(bool accessHardware);
  void handleAccessHardware();

  // Runs once, from handleInitialized, which the constructor runs: called again by name, either of them
  // raises the range error and changes nothing.
  void createHwShadow();
  void startSms();
  // The batch is the caller's to queue.
  Ptr<const Quillix::SchanCmds> downloadTrapTable(const Quillix::Fapmask& fapmask) const;
  void handleInitialized();

  ZEL_FUNCTIONS(cmdRingSize, downloadCmdRingConfig, cmdRingSmWrapperIs, cmdRingSmWrapperDel, accessHardwareIs,
                handleAccessHardware, createHwShadow, startSms, downloadTrapTable, handleInitialized)

 private:
  void requireUnlaidOut() const;
  void createCmdRing();

  Ptr<const Zel::Clock> clock_ = Zel::clockFactory();
  bool laidOut_ = false;  // unlike the ring or the trap table, which a host may drop
};
ZEL_FACTORY(hwTableAccessFactory, HwTableAccess)

}  // namespace Hardware::VornTunnel
