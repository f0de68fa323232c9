// What applications ask of the GLEM, and what was programmed for them. There are four kinds of request; each
// names the local out-LIF that its global out-LIF is to reach.
#pragma once

#include "base/zel/Entity.h"
#include "base/zel/Instances.h"
#include "platform/glem/GlemEntry.h"
#include "platform/glem/GlobalOutlifAlloc.h"

namespace Hardware::VornTunnel {

class GlemRequestL2SubIntf {
  ZEL_VALUE(GlemRequestL2SubIntf, .hashing = Zel::Hashing::wordPerField)
  ZEL_FIELD(subIntfId, Qenet::IntfId)
  ZEL_FIELD(phyIntfId, Qenet::IntfId)

  GlemRequestL2SubIntf(Qenet::IntfId subIntfId, Qenet::IntfId phyIntfId)
      : subIntfId_(subIntfId), phyIntfId_(phyIntfId) {}
};

class GlemRequestPwxSubIntf {
  ZEL_VALUE(GlemRequestPwxSubIntf, .hashing = Zel::Hashing::wordPerField)
  ZEL_FIELD(subIntfId, Qenet::IntfId)
  ZEL_FIELD(intfEncap, Gondi::IntfEncap)

  GlemRequestPwxSubIntf(Qenet::IntfId subIntfId, const Gondi::IntfEncap& intfEncap)
      : subIntfId_(subIntfId), intfEncap_(intfEncap) {}
};

class GlemRequestTapAgg {
  ZEL_VALUE(GlemRequestTapAgg, .hashing = Zel::Hashing::wordPerField)
  ZEL_FIELD(acFormatPair, EedbAcFormatPair)
  ZEL_FIELD(fapId, Quillix::FapId)

  GlemRequestTapAgg(const EedbAcFormatPair& acFormatPair, Quillix::FapId fapId)
      : acFormatPair_(acFormatPair), fapId_(fapId) {}
};

class GlemRequestOamPortVlan {
  ZEL_VALUE(GlemRequestOamPortVlan, .hashing = Zel::Hashing::wordPerField)
  ZEL_FIELD(intfIdAndVlan, Vorn::IntfIdAndVlan)
  ZEL_FIELD(fapId, Quillix::FapId)

  GlemRequestOamPortVlan(const Vorn::IntfIdAndVlan& intfIdAndVlan, Quillix::FapId fapId)
      : intfIdAndVlan_(intfIdAndVlan), fapId_(fapId) {}
};

// For the agent's own use.
class GlemAllocationResult {
  ZEL_VALUE(GlemAllocationResult, .hashable = false)
  ZEL_FIELD(success, bool)
  ZEL_FIELD(globalOutlif, Vorn::Outlif)

  GlemAllocationResult(bool success, Vorn::Outlif globalOutlif)
      : success_(success), globalOutlif_(globalOutlif) {}
};

class GlemConfig : public Zel::Entity {
  ZEL_TYPE(GlemConfig)
  ZEL_CONSTRUCTOR(GlemConfig, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_MAP(localOutlifL2SubIntf, GlemRequestL2SubIntf, Vorn::EmLocalOutlif)
  ZEL_MAP(localOutlifPwxSubIntf, GlemRequestPwxSubIntf, Vorn::EmLocalOutlif)
  ZEL_MAP(localOutlifTapAgg, GlemRequestTapAgg, Vorn::EmLocalOutlif)
  ZEL_MAP(localOutlifOamPortVlanIntf, GlemRequestOamPortVlan, Vorn::EmLocalOutlif)
};
ZEL_FACTORY(glemConfigFactory, GlemConfig)

class GlemStatus : public Pilko::Node {
  ZEL_TYPE(GlemStatus)
  ZEL_CONSTRUCTOR(GlemStatus, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_MAP(glemEntryL2SubIntf, GlemRequestL2SubIntf, Vorn::GlemEntry)
  ZEL_MAP(glemEntryPwxSubIntf, GlemRequestPwxSubIntf, Vorn::GlemEntry)
  ZEL_MAP(glemEntryTapAgg, GlemRequestTapAgg, Vorn::GlemEntry)
  ZEL_MAP(glemEntryOamPortVlanIntf, GlemRequestOamPortVlan, Vorn::GlemEntry)
};
ZEL_FACTORY(glemStatusFactory, GlemStatus)

}  // namespace Hardware::VornTunnel

// The agent makes the requests that the library serves: the key code of each kind that has one is made once,
// in Modules.cpp.
ZEL_KEY_CODE(extern, Hardware::VornTunnel::GlemRequestPwxSubIntf)
ZEL_KEY_CODE(extern, Hardware::VornTunnel::GlemRequestTapAgg)
ZEL_KEY_CODE(extern, Hardware::VornTunnel::GlemRequestOamPortVlan)
