// What the agent asks of one exact-match table, and what has become of each request.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/SemEntry.h"

namespace Hardware::VornTunnel {

// `keysCollide`: the key is asked for on all FAPs and programmed on single ones, or the other way round.
ZEL_ENUM(SemTableAddStatus, U8, invalidSemTableStatus, success, full, keysCollide)

class SemTableStatusEntry {
  ZEL_VALUE(SemTableStatusEntry)
  ZEL_FIELD(status, SemTableAddStatus)
  ZEL_FIELD(payload, SemPayload)

  constexpr SemTableStatusEntry(SemTableAddStatus status, const SemPayload& payload)
      : status_(status), payload_(payload) {}
};

class SemTableConfig : public Pilko::Node {
  ZEL_TYPE(SemTableConfig)
  ZEL_CONSTRUCTOR(SemTableConfig, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_MAP(config, SemKeyAndFap, SemPayload)
};
ZEL_FACTORY(semTableConfigFactory, SemTableConfig)

class SemTableStatus : public Pilko::Node {
  ZEL_TYPE(SemTableStatus)
  ZEL_CONSTRUCTOR(SemTableStatus, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_MAP(status, SemKeyAndFap, SemTableStatusEntry)
};
ZEL_FACTORY(semTableStatusFactory, SemTableStatus)

}  // namespace Hardware::VornTunnel
