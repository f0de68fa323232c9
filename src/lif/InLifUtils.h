// For the agent's feature code.
#pragma once

#include "platform/agent/LifRecords.h"

namespace Hardware::VornTunnel {

// Lowers the application's count of a shared entry by one, and removes the request with the last.
void doDecrementRefCountOnLif(const AradLifEntry& entry, const Ptr<LifAppConfig>& appConfig);

}  // namespace Hardware::VornTunnel
