// What the GLEM manager keeps for one identity, that is, for all the requests that share a global out-LIF:
// that out-LIF, and the local out-LIFs that they ask for.
#pragma once

#include "platform/glem/GlemEntry.h"
#include "platform/glem/GlobalOutlifAlloc.h"

namespace Hardware::VornTunnel {

// Holds a Gondi::VlanTagEncap where GlemRequestPwxSubIntf holds a Gondi::IntfEncap, so the request
// itself cannot serve as the identity.
class PwxSubIntfEncap {
  ZEL_VALUE(PwxSubIntfEncap, .hashing = Zel::Hashing::wordPerField)
  ZEL_FIELD(subIntfId, Qenet::IntfId)
  ZEL_FIELD(encap, Gondi::VlanTagEncap)

  PwxSubIntfEncap(Qenet::IntfId subIntfId, const Gondi::VlanTagEncap& encap)
      : subIntfId_(subIntfId), encap_(encap) {}
};

// The base of the mappings that count the requests for each local out-LIF.
class CountingOutlifMapping : public Pilko::Node {
  // A count is a U16, so it reaches at most 65535 requests for one local out-LIF.
  ZEL_TYPE(CountingOutlifMapping)
  ZEL_INPUT(globalOutlif, Vorn::Outlif)
  ZEL_MAP(reqCount, Vorn::EmLocalOutlif, U16, .silent = true)

 protected:
  // Protected, so that a mapping is made only through a derived class, which adds the identity.
  explicit CountingOutlifMapping(Vorn::Outlif globalOutlif) : globalOutlif_(globalOutlif) {}
};

// The identity leaves out the phyIntfId of GlemRequestL2SubIntf: requests for one sub-interface
// over two physical interfaces share the global out-LIF, and reqCount keeps their local ones
// apart.
class GlobalOutlifMappingL2SubIntf : public CountingOutlifMapping {
  ZEL_TYPE(GlobalOutlifMappingL2SubIntf)
  ZEL_CONSTRUCTOR(GlobalOutlifMappingL2SubIntf, Qenet::IntfId subIntfId, Vorn::Outlif globalOutlif)
      : CountingOutlifMapping(globalOutlif), subIntfId_(subIntfId) {}
  ZEL_INPUT(subIntfId, Qenet::IntfId)
};

class GlobalOutlifMappingPwxSubIntf : public CountingOutlifMapping {
  ZEL_TYPE(GlobalOutlifMappingPwxSubIntf)
  ZEL_CONSTRUCTOR(GlobalOutlifMappingPwxSubIntf, const PwxSubIntfEncap& pwxSubIntfEncap,
                  Vorn::Outlif globalOutlif)
      : CountingOutlifMapping(globalOutlif), pwxSubIntfEncap_(pwxSubIntfEncap) {}
  ZEL_INPUT(pwxSubIntfEncap, PwxSubIntfEncap)
};

// The fapId of GlemRequestOamPortVlan is left out, so requests for two FAPs with the same
// interface and VLAN share one mapping.
class GlobalOutlifMappingOamPortVlanIntf : public CountingOutlifMapping {
  ZEL_TYPE(GlobalOutlifMappingOamPortVlanIntf)
  ZEL_CONSTRUCTOR(GlobalOutlifMappingOamPortVlanIntf, const Vorn::IntfIdAndVlan& intfIdAndVlan,
                  Vorn::Outlif globalOutlif)
      : CountingOutlifMapping(globalOutlif), intfIdAndVlan_(intfIdAndVlan) {}
  ZEL_INPUT(intfIdAndVlan, Vorn::IntfIdAndVlan)
};

// Not a CountingOutlifMapping: it keeps a bool for each local out-LIF, which cannot tell how many
// requests ask for it. The fapId of GlemRequestTapAgg is no part of the identity.
class GlobalOutlifMappingTapAgg : public Pilko::Node {
  ZEL_TYPE(GlobalOutlifMappingTapAgg)
  ZEL_CONSTRUCTOR(GlobalOutlifMappingTapAgg, const EedbAcFormatPair& acFormatPair, Vorn::Outlif globalOutlif)
      : acFormatPair_(acFormatPair), globalOutlif_(globalOutlif) {}
  ZEL_INPUT(acFormatPair, EedbAcFormatPair)
  ZEL_INPUT(globalOutlif, Vorn::Outlif)
  ZEL_MAP(localOutlif, Vorn::EmLocalOutlif, bool, .silent = true)
};

}  // namespace Hardware::VornTunnel
