// Writes each change of the LEM's configuration to the shadow and to all FAPs, and publishes it once the
// chips have taken it. It refuses nothing. It acts only on changes, so the configuration is filled after the
// machine is made.
//
// A key deleted while FAPs that the switch expects were away is recorded with them in the state directory
// ("away-" and the shadow's name), and deleted from them when they come back, unless it is asked for again
// meanwhile. A FAP that is up at a start keeps what the record holds for it, as every chip keeps what is not
// asked for again, until the key is asked for or deleted.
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

  Quillix::Fapmask faps_;  // those of the status that have been handled
  // Keys deleted while FAPs were away, whose chips may hold them still, with those FAPs.
  AwayDeletes withdrawnWhileAway_;
  // Deletes sent to FAPs that came back, which the record keeps until they have reached the chips.
  struct Delivery {
    U32 cmdVersion;  // as PendingLemConfigEntry's
    Vorn::LemKey key;
    Quillix::Fapmask faps;
  };
  std::deque<Delivery> delivering_;
};
ZEL_FACTORY(lemTableSmFactory, LemTableSm)

}  // namespace Hardware::VornTunnel
