// The shadow of the LEM, whose entries are the same on all FAPs. It lies in process memory, so each run
// starts with an empty one, and it grows as it must.
#pragma once

#include "platform/agent/RouteStatus.h"
#include "platform/chip/Status.h"
#include "platform/lem/LemEntry.h"
#include "platform/mdb/Capabilities.h"
#include "platform/schan/HwTableBase.h"

namespace Hardware::Vorn {

class LemTable : public Quillix::HwTableBase {
  ZEL_TYPE(LemTable)
  ZEL_INPUT(vornStatus, Ptr<const Status>)

  EmType emType() const { return EmType::emTypeLem; }

  // Entries are numbered from 0 without gaps: a delete moves the last one into its place.
  U32 entryCount() const { return static_cast<U32>(entries_.size()); }
  void updateHwShadow(const EmEntry& entry, EmCmdType cmdType);
  void clearShadow();

  // Whether whoever compares the shadow with a chip is to leave the entry out.
  virtual bool ignoreEntryTypeInDiff(U32 index, ChipType chipType) const = 0;
  ZEL_FUNCTIONS(emType, entryCount, updateHwShadow, clearShadow, ignoreEntryTypeInDiff)

  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 protected:
  // The arguments after the status size a table that shares its memory with routes. This one needs none.
  LemTable(const Pilko::String& name, Ptr<const Status> vornStatus,
           const Ptr<const VornMdb::CapabilitiesStatus>& capabilities, const Pilko::String& label,
           const Ptr<const Routing::Hardware::RouteStatus>& routeStatus,
           const Ptr<const Routing6::Hardware::RouteStatus>& route6Status, bool flag);

  // No earlier run leaves anything to read back.
  void handleInitialized() { clearShadow(); }
  // Raises the range error beyond the last.
  const lem_cpu_request_request_raw_& rawEntry(U32 index) const;

 private:
  std::vector<lem_cpu_request_request_raw_> entries_;
  Zel::HashMap2018<LemKey, U32> indexOf_;
};

}  // namespace Hardware::Vorn
