// What applications and the in-LIF machines tell each other: the requests and answers of each application,
// the same merged over all applications, and what each index holds.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/AradLifEntry.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/AppId.h"

namespace Hardware::VornTunnel {

// Equal entries of reqCount share an index, whoever asks. Each key of uniqueReq gets its own.
class LifAppConfig : public Pilko::Node {
  ZEL_TYPE(LifAppConfig)
  ZEL_CONSTRUCTOR(LifAppConfig, Vorn::VtAppId app) : app_(app) {}
  ZEL_INPUT(app, Vorn::VtAppId)
  ZEL_MAP(reqCount, AradLifEntry, U32, .id = 131)
  ZEL_MAP(uniqueReq, LifUniqueKey, AradLifEntry, .id = 132)
};

// An application may fill its configuration first and put it in afterwards.
class LifAppConfigDir : public Pilko::Node {
  ZEL_TYPE(LifAppConfigDir)
  ZEL_CONSTRUCTOR(LifAppConfigDir) = default;
  ZEL_KEYED_MAP(appConfig, Vorn::VtAppId, Ptr<LifAppConfig>, app, .id = 258)

  // The application's configuration, new if it had none.
  Ptr<LifAppConfig> appConfigIs(Vorn::VtAppId app) {
    if (!appConfigHas(app)) appConfigIs(LifAppConfig::LifAppConfigIs(app));
    return appConfig(app);
  }
};

class LifAppStatus : public Pilko::Node {
  ZEL_TYPE(LifAppStatus)
  ZEL_CONSTRUCTOR(LifAppStatus, Vorn::VtAppId app) : app_(app) {}
  ZEL_INPUT(app, Vorn::VtAppId)
  ZEL_MAP(lifEntry, AradLifEntry, VornLifIndex)
  ZEL_MAP(uniqueLifEntry, LifUniqueKey, VornLifIndex)
};

class LifAppStatusDir : public Pilko::Node {
  ZEL_TYPE(LifAppStatusDir)
  ZEL_CONSTRUCTOR(LifAppStatusDir) = default;
  ZEL_OWNED_MAP(appStatus, Vorn::VtAppId, LifAppStatus)
};

// Who wants one shared entry, and how often.
class LifRequest : public Pilko::Node {
  ZEL_TYPE(LifRequest)
  ZEL_CONSTRUCTOR(LifRequest, const AradLifEntry& entry) : entry_(entry) {}
  ZEL_INPUT(entry, AradLifEntry)
  ZEL_MAP(reqCount, Vorn::VtAppId, U32, .id = 131)
};

class LifConfig : public Pilko::Node {
  ZEL_TYPE(LifConfig)
  ZEL_CONSTRUCTOR(LifConfig, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_OWNED_MAP(lifRequest, AradLifEntry, LifRequest, .id = 131)
};

// An entry for which there was no room is held with the null index.
class LifStatus : public Pilko::Node {
  ZEL_TYPE(LifStatus)
  ZEL_CONSTRUCTOR(LifStatus, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_MAP(lifEntry, AradLifEntry, VornLifIndex, .id = 131)
};

class LifIndexToEntry : public Pilko::Node {
  ZEL_TYPE(LifIndexToEntry)
  ZEL_CONSTRUCTOR(LifIndexToEntry) = default;
  ZEL_MAP(lifEntryAndUniqueKey, VornLifIndex, LifEntryAndUniqueKey, .id = 131)
  ZEL_MAP(externalInLifData, InLifId, U64, .id = 132)
};

}  // namespace Hardware::VornTunnel
