// The pseudowire results that other processes of the switch read, from shared memory, with a
// Drell::DrellReader.
#pragma once

#include "models/PwxTypes.h"
#include "platform/memory/ZelDrell.h"

namespace Hardware::VornTunnel {

class PwxAcStatusColl : public ZelDrell::Entity {
  ZEL_TYPE(PwxAcStatusColl, .index = 8)
  ZEL_CONSTRUCTOR(PwxAcStatusColl, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_DRELL_MAP(status, PwxAcDirection, PwxAcStatusInfo)
};
ZEL_FACTORY(pwxAcStatusCollFactory, PwxAcStatusColl)

class PwxAcDestCliInfoColl : public ZelDrell::Entity {
  ZEL_TYPE(PwxAcDestCliInfoColl, .index = 10)
  ZEL_CONSTRUCTOR(PwxAcDestCliInfoColl, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_DRELL_MAP(acDestCliInfo, Gondi::IntfEncap, PwxAcDestCliInfo)
};
ZEL_FACTORY(pwxAcDestCliInfoCollFactory, PwxAcDestCliInfoColl)

// The records lie in the tables as they lie in memory.
static_assert(sizeof(PwxAcStatusInfo) == 40 && sizeof(PwxAcDestCliInfo) == 48);

}  // namespace Hardware::VornTunnel
