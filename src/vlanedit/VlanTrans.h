// The root that owns the five central machines. Each setter takes the arguments of its machine's constructor;
// it keeps the machine that it holds if they are the very same objects, and replaces it otherwise. The root
// imposes no order on the setters, but lets go of the machines in the order in which they are declared.
#pragma once

#include "base/zel/Entity.h"
#include "glem/GlemSm.h"
#include "lif/AradLifSm.h"
#include "lif/LifHwWriterSm.h"
#include "outac/OutAcSm.h"
#include "vlanedit/EvecSm.h"

namespace Hardware::VornTunnel {

class VlanTrans : public Zel::Entity {
  ZEL_TYPE(VlanTrans)
  ZEL_CONSTRUCTOR(VlanTrans, Pilko::String name) : Entity(std::move(name)) {}
  ~VlanTrans() override;

  // Held for the agent. The machines are given their ring by their setters.
  ZEL_ATTR(cmdRingConfig, Ptr<Quillix::CmdRingConfig>, nullptr)
  ZEL_ATTR(cmdRingStatus, Ptr<Quillix::CmdRingStatus>, nullptr)

  ZEL_OWNED(outAcSm, OutAcSm, .id = 260)
  ZEL_OWNED(glemSm, GlemSm)
  ZEL_OWNED(evecSm, EvecSm)
  ZEL_OWNED(lifSm, AradLifSm)
  ZEL_OWNED(lifHwWriterSm, LifHwWriterSm)
};
ZEL_FACTORY(vlanTransFactory, VlanTrans)

}  // namespace Hardware::VornTunnel
