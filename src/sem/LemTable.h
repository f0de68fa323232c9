// The LEM's shadow, what the agent asks of the LEM, and which of those entries have been written.
#pragma once

#include "platform/lem/LemTable.h"

namespace Hardware::VornTunnel {

class LemTable : public Vorn::LemTable {
  ZEL_TYPE(LemTable)
  ZEL_CONSTRUCTOR(LemTable, const Pilko::String& name, Ptr<const Vorn::Status> vornStatus,
                  const Ptr<const VornMdb::CapabilitiesStatus>& capabilities, const Pilko::String& label,
                  const Ptr<const Routing::Hardware::RouteStatus>& routeStatus,
                  const Ptr<const Routing6::Hardware::RouteStatus>& route6Status, bool flag);

  // Other agents share the LEM. Only the VPWS keys of one format are this one's to compare.
  bool ignoreEntryTypeInDiff(U32 index, ChipType chipType) const override;
};
ZEL_FACTORY(lemTableFactory, LemTable)

class LemConstants : public Pilko::Node {
  ZEL_TYPE(LemConstants)
  ZEL_CONSTRUCTOR(LemConstants) = default;

  // For the agent; nothing here enforces it.
  static constexpr U32 maxEntries() { return 2000; }
  ZEL_FUNCTIONS(maxEntries)
};

ZEL_ENUM(LemTableAddStatus, U8, lemInvalidStatus, lemSuccess, lemFull, lemKeysCollide)

class LemTableStatusEntry {
  ZEL_VALUE(LemTableStatusEntry)
  ZEL_FIELD(status, LemTableAddStatus)
  ZEL_FIELD(payload, Vorn::LemPayload)

  constexpr LemTableStatusEntry(LemTableAddStatus status, const Vorn::LemPayload& payload)
      : status_(status), payload_(payload) {}
};

class LemTableConfig : public Pilko::Node {
  ZEL_TYPE(LemTableConfig)
  ZEL_CONSTRUCTOR(LemTableConfig, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_MAP(config, Vorn::LemKey, Vorn::LemPayload)
};
ZEL_FACTORY(lemTableConfigFactory, LemTableConfig)

class LemTableStatus : public Pilko::Node {
  ZEL_TYPE(LemTableStatus)
  ZEL_CONSTRUCTOR(LemTableStatus, Pilko::String name, Ptr<const LemTable> shadow)
      : name_(std::move(name)), shadow_(std::move(shadow)) {}
  ZEL_INPUT(name, Pilko::String)
  ZEL_MAP(status, Vorn::LemKey, LemTableStatusEntry)
  ZEL_INPUT(shadow, Ptr<const LemTable>)
};
ZEL_FACTORY(lemTableStatusFactory, LemTableStatus)

}  // namespace Hardware::VornTunnel
