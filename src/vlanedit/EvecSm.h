// Keeps the chips' egress VLAN edits in step with what the applications ask for. A key has one owner. Within
// a FAP mode, the indices that have equal formats share one row of the format table. A FAP that enters a mode
// gets that mode's whole table. A format for which no row is left ends the process. A second owner's entry,
// and one that no chip present has or that one of them cannot hold, is refused with a trace: it changes
// nothing, and an entry that the key had stays. A refused entry is tried again when it is handled again, and
// one that the chips refused also whenever the FAPs present change.
//
// At construction whatever the status holds and no configuration asks for is withdrawn, so the configuration
// must be complete by then. So is what the status holds and the chips present refuse, and what a FAP that
// comes up later cannot hold.
#pragma once

#include "base/zel/Clock.h"
#include "platform/schan/CmdRing.h"
#include "tables/AradEvecTable.h"

namespace Hardware::VornTunnel {

class EvecSm : public Zel::Reactor {
  class NestedSm_AppConfig : public Zel::NestedReactor<EvecSm, EvecAppConfig> {
   public:
    void handleEntry(const EvecKey& key);
    void handleEntry();

   private:
    void onNotifier() override;
  };

  ZEL_TYPE(EvecSm)
  // Without a clock nothing is verified, unless doVerify is called.
  ZEL_CONSTRUCTOR(EvecSm, Ptr<const EvecAppConfigDir> appConfigDir, Ptr<EvecStatus> status,
                  Ptr<const Vorn::Status> vornStatus, Ptr<AradEvecTable> shadowTable,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<const FapRevProperties> fapRevProperties,
                  Ptr<const LocalPortMapStatus> localPortMapStatus, Ptr<EvecMapping> evecFormatMapping,
                  Ptr<const TapAggFapmask> tapAggFapmask, Ptr<const Zel::Clock> clock);
  ZEL_INPUT(appConfigDir, Ptr<const EvecAppConfigDir>)
  ZEL_INPUT(status, Ptr<EvecStatus>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(shadowTable, Ptr<AradEvecTable>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)
  ZEL_INPUT(localPortMapStatus, Ptr<const LocalPortMapStatus>)
  ZEL_INPUT(evecFormatMapping, Ptr<EvecMapping>)
  // The same object as the shadow's.
  ZEL_INPUT(tapAggFapmask, Ptr<const TapAggFapmask>)

  // The masks and the version that were last handled.
  ZEL_OWNED(oldFapmask, TapAggFapmask)
  ZEL_REACTOR_MAP(appConfig, Vorn::VtAppId, NestedSm_AppConfig, app)
  // Whether the last check failed.
  ZEL_ATTR(invalidState, bool, false)
  ZEL_ATTR(initialized, bool, false)

  using ZelVerifyClock = Zel::Clock::NotifieeConst;
  const ZelVerifyClock& verifyClock() const { return verifyClock_; }

  void handleFapmask();
  void handleFaps();
  void handleAppConfig(Vorn::VtAppId app);

  // Checks that configuration, status and format mapping agree, and logs it if they do not. It repairs
  // nothing.
  void doVerify();
  // Has one check follow the present burst of changes.
  void scheduleVerify();

  // deleteKey with a key that the status lacks, and programEntry or enqueueCmds with what the chips present
  // cannot take, raise the range error and change nothing.
  void addEntry(Vorn::VtAppId app, const EvecEntry& entry);
  void deleteKey(const EvecKey& key);
  void programEntry(EvecFapMode fapMode, const Vorn::EvecIndex& index, const EvecFormat& format);
  void unprogramEntry(EvecFapMode fapMode, const Vorn::EvecIndex& index, const EvecFormat& format);
  void enqueueCmds(EvecFapMode fapMode, const Vorn::EvecIndex& index, const EvecFormat& format,
                   U8 indirectIndex);
  U8 allocateEvecFormatEntry(EvecFapMode fapMode, const Vorn::EvecIndex& index, const EvecFormat& format);
  void deleteEvecFormatEntry(EvecFapMode fapMode, const Vorn::EvecIndex& index, const EvecFormat& format);
  void syncEvecShadow();
  void handleInitialized();
  ZEL_FUNCTIONS(handleFapmask, handleAppConfig, doVerify, scheduleVerify, addEntry, deleteKey, programEntry,
                unprogramEntry, enqueueCmds, allocateEvecFormatEntry, deleteEvecFormatEntry, syncEvecShadow,
                handleInitialized)

 private:
  Quillix::Fapmask fapsInMode(EvecFapMode fapMode) const;
  // Whether the chips present take a configured entry that the status lacks.
  bool isRefusedButTaken(Vorn::VtAppId app, const EvecEntry& entry) const;
  void doRememberFapmask();

  ZelVerifyClock verifyClock_;
};

}  // namespace Hardware::VornTunnel
