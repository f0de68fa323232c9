// The pseudowire cross-connect's configuration and results. The agent's other libraries fill and watch them.
#pragma once

#include "base/zel/Entity.h"
#include "models/PwxTypes.h"

namespace Hardware::VornTunnel {

// The map's key is the record's own acDir, so a record always says which AC and direction it is
// for. An AC can have two records here, one for each direction.
class PwxAcConfigColl : public Pilko::Node {
  // The index is the type's place in the PwxTypes list in PwxModules.cpp, counted from 0 after the
  // module's name. The same holds for the other collections here.
  ZEL_TYPE(PwxAcConfigColl, .index = 6)
  ZEL_CONSTRUCTOR(PwxAcConfigColl) = default;
  ZEL_KEYED_MAP(config, PwxAcDirection, PwxAcConfigInfo, acDir, .id = 130)
};
ZEL_FACTORY(pwxAcConfigCollFactory, PwxAcConfigColl)

class PwxPortConfig : public Zel::Entity {
  // An entity, which is made with a name, unlike PwxAcConfigColl.
  ZEL_TYPE(PwxPortConfig, .index = 12)
  ZEL_CONSTRUCTOR(PwxPortConfig, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_KEYED_MAP(config, Gondi::IntfEncap, PwxPortAcInfo, sourceIntfEncap, .id = 258)
};
ZEL_FACTORY(pwxPortConfigFactory, PwxPortConfig)

class PwxPortStatus : public Zel::Entity {
  ZEL_TYPE(PwxPortStatus, .index = 13)
  ZEL_CONSTRUCTOR(PwxPortStatus, Pilko::String name) : Entity(std::move(name)) {}
  // A plain map and not a keyed one: an error reason does not contain the AC that it is about.
  ZEL_MAP(status, Gondi::IntfEncap, PwxAcErrorReason, .id = 258)
};
ZEL_FACTORY(pwxPortStatusFactory, PwxPortStatus)

class PwxAcDecapConfig : public Zel::Entity {
  ZEL_TYPE(PwxAcDecapConfig, .index = 15)
  ZEL_CONSTRUCTOR(PwxAcDecapConfig, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_KEYED_MAP(config, Gondi::IntfEncap, PwxAcDecapInfo, acIntfEncap, .id = 258)
};
ZEL_FACTORY(pwxAcDecapConfigFactory, PwxAcDecapConfig)

class PwxAcDecapStatus : public Zel::Entity {
  ZEL_TYPE(PwxAcDecapStatus, .index = 16)
  ZEL_CONSTRUCTOR(PwxAcDecapStatus, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_MAP(status, Gondi::IntfEncap, PwxAcErrorReason, .id = 258)
};
ZEL_FACTORY(pwxAcDecapStatusFactory, PwxAcDecapStatus)

class PwxAcDestConfig : public Zel::Entity {
  ZEL_TYPE(PwxAcDestConfig, .index = 19)
  ZEL_CONSTRUCTOR(PwxAcDestConfig, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_KEYED_MAP(config, Gondi::IntfEncap, PwxAcDestInfo, acIntfEncap, .id = 258)
};
ZEL_FACTORY(pwxAcDestConfigFactory, PwxAcDestConfig)

class PwxAcDestStatus : public Zel::Entity {
  ZEL_TYPE(PwxAcDestStatus, .index = 20)
  ZEL_CONSTRUCTOR(PwxAcDestStatus, Pilko::String name) : Entity(std::move(name)) {}
  // The record holds the hardware FEC id beside the error reason, and its own key, whereas
  // PwxPortStatus and PwxAcDecapStatus hold the reason alone.
  ZEL_KEYED_MAP(status, Gondi::IntfEncap, PwxAcDestHwFec, acIntfEncap, .id = 258)
};
ZEL_FACTORY(pwxAcDestStatusFactory, PwxAcDestStatus)

class PwxDecapQosProfile : public Pilko::Node {
  ZEL_TYPE(PwxDecapQosProfile, .index = 22)
  ZEL_CONSTRUCTOR(PwxDecapQosProfile) = default;
  // Keyed by the interface without its tags, so ACs that share an interface share its profile.
  ZEL_MAP(qosProfile, Qenet::IntfId, U8, .id = 130)
};
ZEL_FACTORY(pwxDecapQosProfileFactory, PwxDecapQosProfile)

}  // namespace Hardware::VornTunnel
