// Writes each change of the LEM's configuration to the shadow and to all FAPs, and publishes it once the
// chips have taken it. It refuses nothing. It acts only on changes, so the configuration is filled after the
// machine is made.
//
// Every delete is recorded in the state directory ("away-" and the shadow's name), for every FAP that the
// switch expects, before the shadow forgets the key; a FAP leaves the record once the ring has carried the
// delete to its chip. So a start after a kill, and a FAP that comes back after it was away, is sent the
// deletes that its chip may have missed, unless the key is asked for again meanwhile.
#pragma once

#include <deque>

#include "base/ulo/DumpContext.h"
#include "platform/schan/CmdRing.h"
#include "sem/AwayDeletes.h"
#include "sem/LemTable.h"

namespace Hardware::VornTunnel {

class PendingLemConfigEntry {
  ZEL_VALUE(PendingLemConfigEntry)
  // The low half of the enqueue version that the entry's own batch raised the ring to.
  ZEL_FIELD(cmdVersion, U32)
  ZEL_FIELD(cmdType, Vorn::EmCmdType)
  ZEL_FIELD(configEntry, Vorn::LemKey)
  ZEL_FIELD(payload, Vorn::LemPayload)

  constexpr PendingLemConfigEntry(U32 cmdVersion, Vorn::EmCmdType cmdType, const Vorn::LemKey& configEntry,
                                  const Vorn::LemPayload& payload)
      : cmdVersion_(cmdVersion), cmdType_(cmdType), configEntry_(configEntry), payload_(payload) {}
};

class LemTableSm : public Zel::Reactor {
  ZEL_TYPE(LemTableSm)
  ZEL_CONSTRUCTOR(LemTableSm, Ptr<const LemTableConfig> lemTableConfig, Ptr<LemTableStatus> lemTableStatus,
                  Ptr<Quillix::CmdRingConfig> cmdRingConfig, Ptr<const Quillix::CmdRingStatus> cmdRingStatus,
                  Ptr<LemTable> lemShadow, Ptr<const Vorn::Status> vornStatus);
  ZEL_INPUT(lemTableConfig, Ptr<const LemTableConfig>)
  ZEL_INPUT(lemTableStatus, Ptr<LemTableStatus>)
  ZEL_INPUT(cmdRingConfig, Ptr<Quillix::CmdRingConfig>)
  ZEL_INPUT(cmdRingStatus, Ptr<const Quillix::CmdRingStatus>)
  ZEL_INPUT(lemShadow, Ptr<LemTable>)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_QUEUE(pendingConfigList, PendingLemConfigEntry)

  void handleConfigEntry(const Vorn::LemKey& configEntry);
  void handleCmdRingStatusCompleted();
  void doAddOrDeleteEntry(const Vorn::LemKey& configEntry, Vorn::EmCmdType cmdType);
  void debugPrintConfig() const;
  void dumpState(const Ptr<const Ulo::DumpContext>& context, U32 indent) const;
  ZEL_FUNCTIONS(handleConfigEntry, handleCmdRingStatusCompleted, doAddOrDeleteEntry, debugPrintConfig,
                dumpState)

 private:
  void handleFapmask();
  void withdrawUndelivered(const Quillix::Fapmask& faps);

  Quillix::Fapmask faps_;  // those of the status that have been handled
  // Keys deleted whose deletes may not have reached the chips of some FAPs, with those FAPs.
  AwayDeletes undelivered_;
  // The deletes on the ring, with the FAPs up as they were sent and the version of the key's record.
  struct Delivery {
    U32 cmdVersion;  // as PendingLemConfigEntry's
    Vorn::LemKey key;
    Quillix::Fapmask faps;
    AwayDeletes::Version recorded;
  };
  std::deque<Delivery> delivering_;
};
ZEL_FACTORY(lemTableSmFactory, LemTableSm)

}  // namespace Hardware::VornTunnel
