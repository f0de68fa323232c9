// What the EVEC manager works on: the edits that each application asks for, those that are in place, the rows
// of the format table that they share, and what the table's shadow keeps.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/Evec.h"
#include "platform/chip/AppId.h"

namespace Hardware::VornTunnel {

class EvecKey {
  ZEL_VALUE(EvecKey)
  ZEL_FIELD(fapMode, EvecFapMode)
  ZEL_FIELD(index, Vorn::EvecIndex)

  constexpr EvecKey(EvecFapMode fapMode, const Vorn::EvecIndex& index) : fapMode_(fapMode), index_(index) {}
};

class EvecEntry {
  ZEL_VALUE(EvecEntry)
  ZEL_FIELD(key, EvecKey)
  ZEL_FIELD(format, EvecFormat)

  constexpr EvecEntry(const EvecKey& key, const EvecFormat& format) : key_(key), format_(format) {}
};

class EvecOwner {
  ZEL_VALUE(EvecOwner)
  ZEL_FIELD(key, EvecKey)
  ZEL_FIELD(app, Vorn::VtAppId)

  constexpr EvecOwner(const EvecKey& key, Vorn::VtAppId app) : key_(key), app_(app) {}
};

class EvecAppConfig : public Pilko::Node {
  ZEL_TYPE(EvecAppConfig)
  ZEL_CONSTRUCTOR(EvecAppConfig, Vorn::VtAppId app) : app_(app) {}
  ZEL_INPUT(app, Vorn::VtAppId)
  ZEL_KEYED_MAP(entry, EvecKey, EvecEntry, key)
};

// It makes the configurations itself, empty, because a running manager does not replay one that joins.
class EvecAppConfigDir : public Pilko::Node {
  ZEL_TYPE(EvecAppConfigDir)
  ZEL_CONSTRUCTOR(EvecAppConfigDir) = default;
  ZEL_OWNED_MAP(appConfig, Vorn::VtAppId, EvecAppConfig)
};

class EvecStatus : public Pilko::Node {
  ZEL_TYPE(EvecStatus)
  ZEL_CONSTRUCTOR(EvecStatus) = default;
  ZEL_KEYED_MAP(entry, EvecKey, EvecEntry, key)
  ZEL_KEYED_MAP(owner, EvecKey, EvecOwner, key)
};

// One row of the format table, and the indices that point at it.
class EvecFormatEntry : public Pilko::Node {
  ZEL_TYPE(EvecFormatEntry)
  ZEL_CONSTRUCTOR(EvecFormatEntry, const EvecFormat& format, U8 evecHwIndex)
      : format_(format), evecHwIndex_(evecHwIndex) {}
  ZEL_INPUT(format, EvecFormat)
  ZEL_INPUT(evecHwIndex, U8)
  ZEL_SET(evecDependent, Vorn::EvecIndex)
};

// The format table of one mode. A new one has every row free but the no-op row.
class FapModeEvecMapping : public Pilko::Node {
  ZEL_TYPE(FapModeEvecMapping)
  ZEL_CONSTRUCTOR(FapModeEvecMapping, EvecFapMode fapMode) : fapMode_(fapMode) {
    for (U8 row = EveConstants::noopHwIndex() + 1; row < formatTableRows; ++row) freeEvecHwIndexQueueEnq(row);
  }
  ZEL_INPUT(fapMode, EvecFapMode)
  ZEL_OWNED_MAP(evecFormat, EvecFormat, EvecFormatEntry)
  ZEL_QUEUE(freeEvecHwIndexQueue, U8)

  static constexpr U8 formatTableRows = 128;  // on every chip that has the table
};

class EvecMapping : public Pilko::Node {
  ZEL_TYPE(EvecMapping)
  ZEL_CONSTRUCTOR(EvecMapping) = default;
  ZEL_OWNED_MAP(fapModeEvecMapping, EvecFapMode, FapModeEvecMapping)
};

class EvecShadowEntry {
  ZEL_VALUE(EvecShadowEntry)
  ZEL_FIELD(index, Vorn::EvecIndex)
  ZEL_FIELD(format, EvecFormat)
  ZEL_FIELD(hwIndex, U8, EveConstants::noopHwIndex())

  constexpr EvecShadowEntry(const Vorn::EvecIndex& index, const EvecFormat& format, U8 hwIndex)
      : index_(index), format_(format), hwIndex_(hwIndex) {}
};

class EvecShadowFap : public Pilko::Node {
  ZEL_TYPE(EvecShadowFap)
  ZEL_CONSTRUCTOR(EvecShadowFap, EvecFapMode fapMode) : fapMode_(fapMode) {}
  ZEL_INPUT(fapMode, EvecFapMode)
  ZEL_KEYED_MAP(entry, Vorn::EvecIndex, EvecShadowEntry, index)
};

// The manager holds it for the agent and reads nothing of it.
class LocalPortMapStatus : public Pilko::Node {
  ZEL_TYPE(LocalPortMapStatus)
  ZEL_CONSTRUCTOR(LocalPortMapStatus) = default;
};

}  // namespace Hardware::VornTunnel
