// The base of those whom the agent's port map tells of its changes. While a callback runs, `fapPortData`
// holds the new state and `changedFapPortData` the former state of what has changed: a new FAP is only in the
// first, a FAP that has left only in the second.
#pragma once

#include "base/net/IntfId.h"
#include "platform/chip/FapPortData.h"

namespace Hardware::Vorn {

class VornPortMapHelper : public Pilko::Node {
  ZEL_TYPE(VornPortMapHelper)
  ZEL_INPUT(fapPortData, Ptr<FapPortData>)
  ZEL_INPUT(changedFapPortData, Ptr<FapPortData>)

  virtual void doOnFapChange(FapId) {}
  virtual void doOnFapPortChange(FapId, Qenet::IntfId) {}
  virtual void doOnPortMapChange(bool) {}
  virtual void doOnInitDone() {}
  ZEL_FUNCTIONS(doOnFapChange, doOnFapPortChange, doOnPortMapChange, doOnInitDone)

 protected:
  VornPortMapHelper(Ptr<FapPortData> fapPortData, Ptr<FapPortData> changedFapPortData)
      : fapPortData_(std::move(fapPortData)), changedFapPortData_(std::move(changedFapPortData)) {}
};

}  // namespace Hardware::Vorn
