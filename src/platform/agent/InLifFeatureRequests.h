// How features are asked for on the in-LIFs of an interface. Any number of writers share one directory of
// requests; a server outside this library answers in the status under the same key.
#pragma once

#include <tuple>

#include "base/net/IntfId.h"
#include "base/zel/Members.h"
#include "platform/chip/FapId.h"
#include "platform/chip/TcamDatabase.h"

namespace Hardware::VornTunnel {

using VornTcam::InLifFeatureType;

struct InLifFeatureValue : Zel::Integer<InLifFeatureValue, U32> {
  using Integer::Integer;
  static constexpr U32 enabled = 1;
};

// The value of the ARP feature.
struct InLifArpFeatureMask : Zel::Integer<InLifArpFeatureMask, U32> {
  using Integer::Integer;
  static constexpr U32 suppression = 1;
  static constexpr U32 inspection = 2;
};

// Its codes are the server's.
struct InLifIntfResult : Zel::Integer<InLifIntfResult, U8> {
  using Integer::Integer;
};

class InLifFeatureKey {
  ZEL_VALUE(InLifFeatureKey)
  ZEL_FIELD(lifIntfKey, Qenet::IntfId)
  ZEL_FIELD(tcamId, Vorn::SystemTcamId)
  ZEL_FIELD(featureType, InLifFeatureType)

  InLifFeatureKey(Qenet::IntfId lifIntfKey, Vorn::SystemTcamId tcamId, InLifFeatureType featureType)
      : lifIntfKey_(lifIntfKey), tcamId_(tcamId), featureType_(featureType) {}

  // The keys of one feature lie together, and among them those of one interface.
  std::strong_ordering operator<=>(const InLifFeatureKey& other) const {
    return std::tie(featureType_, lifIntfKey_, tcamId_) <=>
           std::tie(other.featureType_, other.lifIntfKey_, other.tcamId_);
  }
};

class InLifFeatureRequest {
  ZEL_VALUE(InLifFeatureRequest)
  ZEL_FIELD(key, InLifFeatureKey)
  ZEL_FIELD(value, InLifFeatureValue)

  InLifFeatureRequest(const InLifFeatureKey& key, InLifFeatureValue value) : key_(key), value_(value) {}
};

class InLifFeatureResponse {
  ZEL_VALUE(InLifFeatureResponse)
  ZEL_FIELD(key, InLifFeatureKey)
  ZEL_FIELD(word, U32, 0xffffffff)
  ZEL_FIELD(result, InLifIntfResult)

  InLifFeatureResponse(const InLifFeatureKey& key, U32 word, InLifIntfResult result)
      : key_(key), word_(word), result_(result) {}
};

class InLifFeatureRequestDir : public Pilko::Node {
  ZEL_TYPE(InLifFeatureRequestDir)
  ZEL_CONSTRUCTOR(InLifFeatureRequestDir) = default;
  ZEL_KEYED_MAP(request, InLifFeatureKey, InLifFeatureRequest, key, .ordered = true)
};

class InLifFeatureStatus : public Pilko::Node {
  ZEL_TYPE(InLifFeatureStatus)
  ZEL_CONSTRUCTOR(InLifFeatureStatus) = default;
  ZEL_KEYED_MAP(response, InLifFeatureKey, InLifFeatureResponse, key, .id = 258)
};

}  // namespace Hardware::VornTunnel
