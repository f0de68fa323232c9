// The entities that carry out-AC requests from the applications to the out-AC manager, and the allocations
// back: each application's counts, the merged requests, the reserved entries, the status, and each
// application's share of it. Every setter publishes only a change.
#pragma once

#include "base/zel/Entity.h"
#include "types/OutAcKey.h"

namespace Hardware::VornTunnel {

class OutAcAppConfig : public Pilko::Node {
  ZEL_TYPE(OutAcAppConfig)
  ZEL_CONSTRUCTOR(OutAcAppConfig, Vorn::VtAppId app) : app_(app) {}
  ZEL_INPUT(app, Vorn::VtAppId, .id = 130)
  ZEL_MAP(reqCount, OutAcKey, U32, .id = 131)
};
ZEL_FACTORY(outAcAppConfigFactory, OutAcAppConfig)

class OutAcAppConfigDir : public Zel::Entity {
  ZEL_TYPE(OutAcAppConfigDir)
  ZEL_CONSTRUCTOR(OutAcAppConfigDir, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_OWNED_MAP(appConfig, Vorn::VtAppId, OutAcAppConfig, .id = 258)

 private:
  void onZeroReferences() override;
};
ZEL_FACTORY(outAcAppConfigDirFactory, OutAcAppConfigDir)

// Every application's count of one key. It holds no zero, and its writer removes it with its last count.
class OutAcRequest : public Pilko::Node {
  ZEL_TYPE(OutAcRequest)
  ZEL_CONSTRUCTOR(OutAcRequest, const OutAcKey& acKey) : acKey_(acKey) {}
  ZEL_INPUT(acKey, OutAcKey, .id = 130)
  ZEL_MAP(reqCount, Vorn::VtAppId, U32, .id = 131)
};

class OutAcConfig : public Pilko::Node {
  ZEL_TYPE(OutAcConfig)
  ZEL_CONSTRUCTOR(OutAcConfig, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String, .id = 130)
  ZEL_OWNED_MAP(acRequest, OutAcKey, OutAcRequest, .id = 131)

 private:
  void onZeroReferences() override;
};
ZEL_FACTORY(outAcConfigFactory, OutAcConfig)

class OutAcReservedConfig : public Pilko::Node {
  ZEL_TYPE(OutAcReservedConfig)
  ZEL_CONSTRUCTOR(OutAcReservedConfig, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String, .id = 130)
  ZEL_KEYED_MAP(entry, OutAcIndex, OutAcReservedEntry, index, .id = 131)
};
ZEL_FACTORY(outAcReservedConfigFactory, OutAcReservedConfig)

class OutAcStatus : public Pilko::Node {
  ZEL_TYPE(OutAcStatus)
  ZEL_CONSTRUCTOR(OutAcStatus, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String, .id = 130)
  ZEL_KEYED_MAP(acEntry, OutAcKey, OutAcEntry, acKey, .id = 131)
};
ZEL_FACTORY(outAcStatusFactory, OutAcStatus)

// The entries of OutAcStatus that one application has asked for.
class OutAcAppStatus : public Pilko::Node {
  ZEL_TYPE(OutAcAppStatus)
  ZEL_CONSTRUCTOR(OutAcAppStatus, Vorn::VtAppId app) : app_(app) {}
  ZEL_INPUT(app, Vorn::VtAppId, .id = 130)
  ZEL_KEYED_MAP(acEntry, OutAcKey, OutAcEntry, acKey, .id = 131)
};
ZEL_FACTORY(outAcAppStatusFactory, OutAcAppStatus)

class OutAcAppStatusDir : public Zel::Entity {
  ZEL_TYPE(OutAcAppStatusDir)
  ZEL_CONSTRUCTOR(OutAcAppStatusDir, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_OWNED_MAP(appStatus, Vorn::VtAppId, OutAcAppStatus, .id = 258)

 private:
  void onZeroReferences() override;
};
ZEL_FACTORY(outAcAppStatusDirFactory, OutAcAppStatusDir)

}  // namespace Hardware::VornTunnel
