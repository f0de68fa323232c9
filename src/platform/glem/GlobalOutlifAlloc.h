// The requests for global out-LIFs and their responses. The agent keeps the responses over a restart.
#pragma once

#include "base/net/Encap.h"
#include "base/zel/Instances.h"
#include "platform/agent/EedbAcFormat.h"
#include "platform/glem/GlobalOutlifIndex.h"

namespace Hardware::Vorn {

class IntfIdAndVlan {
  ZEL_VALUE(IntfIdAndVlan)
  ZEL_FIELD(intfId, Qenet::IntfId)
  ZEL_FIELD(vlan, U16)

  IntfIdAndVlan(Qenet::IntfId intfId, U16 vlan) : intfId_(intfId), vlan_(vlan) {}
};

}  // namespace Hardware::Vorn

namespace Hardware::VornTunnel {

class EedbAcFormatPair {
  ZEL_VALUE(EedbAcFormatPair)
  ZEL_FIELD(first, EedbAcFormat)
  ZEL_FIELD(second, EedbAcFormat)

  EedbAcFormatPair(const EedbAcFormat& first, const EedbAcFormat& second) : first_(first), second_(second) {}
};

// The class, and what tells its requests apart. The fields that a class does not use keep their defaults.
class GlobalOutlifReqKey {
  ZEL_VALUE(GlobalOutlifReqKey)
  ZEL_FIELD(appId, Vorn::OutlifAppId)
  ZEL_FIELD(intfId, Qenet::IntfId)
  ZEL_FIELD(outerTag, Gondi::VlanTag)
  ZEL_FIELD(innerTag, Gondi::VlanTag)
  ZEL_FIELD(acFormatPair, EedbAcFormatPair)

  GlobalOutlifReqKey(Vorn::OutlifAppId appId, Qenet::IntfId intfId, Gondi::VlanTag outerTag = {},
                     Gondi::VlanTag innerTag = {})
      : appId_(appId), intfId_(intfId), outerTag_(outerTag), innerTag_(innerTag) {}
  GlobalOutlifReqKey(Vorn::OutlifAppId appId, const EedbAcFormatPair& acFormatPair)
      : appId_(appId), acFormatPair_(acFormatPair) {}
};

class GlobalOutlifAllocConfig : public Pilko::Node {
  ZEL_TYPE(GlobalOutlifAllocConfig)
  ZEL_CONSTRUCTOR(GlobalOutlifAllocConfig) = default;
  ZEL_SET(request, GlobalOutlifReqKey)
};
ZEL_FACTORY(globalOutlifAllocConfigFactory, GlobalOutlifAllocConfig)

class GlobalOutlifAllocStatus : public Pilko::Node {
  ZEL_TYPE(GlobalOutlifAllocStatus)
  ZEL_CONSTRUCTOR(GlobalOutlifAllocStatus, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  // The null out-LIF where the class had none left.
  ZEL_MAP(response, GlobalOutlifReqKey, Vorn::Outlif)
};
ZEL_FACTORY(globalOutlifAllocStatusFactory, GlobalOutlifAllocStatus)

}  // namespace Hardware::VornTunnel

// Made in GlobalOutlifAlloc.cpp.
ZEL_STORED_KEY_CODE(extern, Hardware::VornTunnel::GlobalOutlifReqKey)
