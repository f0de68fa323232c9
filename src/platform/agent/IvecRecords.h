// What applications and the IVEC manager tell each other. An IVEC request has an IVE profile apply a set of
// edits; a direct request asks only for the index of one edit. An application may fill its request set first
// and put it in afterwards.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/IvecFormatSet.h"
#include "platform/chip/AppId.h"

namespace Hardware::Vorn {

class IvecDirectResponse {
  ZEL_VALUE(IvecDirectResponse)
  ZEL_FIELD(ivecIndex, IvecIndex)

  constexpr explicit IvecDirectResponse(IvecIndex ivecIndex) : ivecIndex_(ivecIndex) {}
  constexpr bool success() const { return ivecIndex_ != IvecIndex::null; }
};

class IvecDirectAppResponseSet : public Pilko::Node {
  ZEL_TYPE(IvecDirectAppResponseSet)
  ZEL_CONSTRUCTOR(IvecDirectAppResponseSet, VtAppId app) : app_(app) {}
  ZEL_INPUT(app, VtAppId)
  ZEL_MAP(ivecDirectResponse, IvecFormat, IvecDirectResponse)
};

class IvecDirectStatus : public Pilko::Node {
  ZEL_TYPE(IvecDirectStatus)
  ZEL_CONSTRUCTOR(IvecDirectStatus) = default;
  ZEL_OWNED_MAP(ivecDirectAppResponseSet, VtAppId, IvecDirectAppResponseSet)
};

}  // namespace Hardware::Vorn

namespace Hardware::VornTunnel {

class IvecDirectAppRequestSet : public Pilko::Node {
  ZEL_TYPE(IvecDirectAppRequestSet)
  ZEL_CONSTRUCTOR(IvecDirectAppRequestSet, Vorn::VtAppId app) : app_(app) {}
  ZEL_INPUT(app, Vorn::VtAppId)
  ZEL_SET(ivecFormat, Vorn::IvecFormat)
};

class IvecDirectConfig : public Pilko::Node {
  ZEL_TYPE(IvecDirectConfig)
  ZEL_CONSTRUCTOR(IvecDirectConfig) = default;
  ZEL_KEYED_MAP(ivecDirectAppRequestSet, Vorn::VtAppId, Ptr<IvecDirectAppRequestSet>, app)

  // The application's set, new if it had none.
  Ptr<IvecDirectAppRequestSet> ivecDirectAppRequestSetIs(Vorn::VtAppId app) {
    if (!ivecDirectAppRequestSetHas(app)) {
      ivecDirectAppRequestSetIs(IvecDirectAppRequestSet::IvecDirectAppRequestSetIs(app));
    }
    return ivecDirectAppRequestSet(app);
  }
};

class IvecRequest {
  ZEL_VALUE(IvecRequest)
  ZEL_FIELD(iveProfile, Vorn::IveProfile)
  ZEL_FIELD(ivecFormatSet, IvecFormatSet)

  IvecRequest(Vorn::IveProfile iveProfile, IvecFormatSet ivecFormatSet)
      : iveProfile_(iveProfile), ivecFormatSet_(std::move(ivecFormatSet)) {}
  bool iveProfileValid() const { return iveProfile_ != Vorn::IveProfile::null; }
};

class IvecAppRequestSet : public Pilko::Node {
  ZEL_TYPE(IvecAppRequestSet)
  ZEL_CONSTRUCTOR(IvecAppRequestSet, Vorn::VtAppId app) : app_(app) {}
  ZEL_INPUT(app, Vorn::VtAppId)
  ZEL_SET(ivecRequest, IvecRequest)
};

class IvecConfig : public Pilko::Node {
  ZEL_TYPE(IvecConfig)
  ZEL_CONSTRUCTOR(IvecConfig) = default;
  ZEL_KEYED_MAP(ivecAppRequestSet, Vorn::VtAppId, Ptr<IvecAppRequestSet>, app)

  // The application's set, new if it had none.
  Ptr<IvecAppRequestSet> ivecAppRequestSetIs(Vorn::VtAppId app) {
    if (!ivecAppRequestSetHas(app)) ivecAppRequestSetIs(IvecAppRequestSet::IvecAppRequestSetIs(app));
    return ivecAppRequestSet(app);
  }
};

class IvecResponse {
  ZEL_VALUE(IvecResponse)
  ZEL_FIELD(success, bool)
  ZEL_FIELD(iveProfile, Vorn::IveProfile)

  constexpr IvecResponse(bool success, Vorn::IveProfile iveProfile)
      : success_(success), iveProfile_(iveProfile) {}
};

class IvecAppResponseSet : public Pilko::Node {
  ZEL_TYPE(IvecAppResponseSet)
  ZEL_CONSTRUCTOR(IvecAppResponseSet, Vorn::VtAppId app) : app_(app) {}
  ZEL_INPUT(app, Vorn::VtAppId)
  ZEL_MAP(ivecResponse, IvecRequest, IvecResponse)
};

class IvecStatus : public Pilko::Node {
  ZEL_TYPE(IvecStatus)
  ZEL_CONSTRUCTOR(IvecStatus) = default;
  ZEL_OWNED_MAP(ivecAppResponseSet, Vorn::VtAppId, IvecAppResponseSet)
};

// Every edit that holds an index.
class IvecMapping : public Pilko::Node {
  ZEL_TYPE(IvecMapping)
  ZEL_CONSTRUCTOR(IvecMapping) = default;
  ZEL_MAP(ivecIndex, Vorn::IvecFormat, Vorn::IvecIndex)
};

}  // namespace Hardware::VornTunnel
