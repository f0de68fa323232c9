// An agent that runs every area of the library, each after those whose indices it hands to the chips:
//
//   Sim::WholeSwitch agent({Sim::jericho, Sim::jericho2});
//   agent.start();
//   agent.lif.config(app)->reqCountIs(entry, 1);
#pragma once

#include "sim/Agent.h"
#include "sim/EvecSection.h"
#include "sim/FeatureSection.h"
#include "sim/GlemSection.h"
#include "sim/IsidSection.h"
#include "sim/IvecSection.h"
#include "sim/LemSection.h"
#include "sim/LifSection.h"
#include "sim/OutAcSection.h"
#include "sim/PortSection.h"
#include "sim/SemSection.h"
#include "sim/TcamSection.h"
#include "sim/TpidSection.h"

namespace Sim {

class WholeSwitch : public Agent {
 public:
  using Agent::Agent;

  LifSection& lif = add<LifSection>();
  OutAcSection& outAc = add<OutAcSection>();
  GlemSection& glem = add<GlemSection>();
  EvecSection& evec = add<EvecSection>();
  IvecSection& ivec = add<IvecSection>();
  TpidSection& tpid = add<TpidSection>();
  IsidSection& isid = add<IsidSection>();
  TcamSection& tcam = add<TcamSection>();
  SemSection& sem = add<SemSection>();
  PortSection& ports = add<PortSection>();
  FeatureSection& features = add<FeatureSection>();
  LemSection& lem = add<LemSection>();
};

}  // namespace Sim
