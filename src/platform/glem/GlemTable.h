// The software copy of all FAPs' GLEMs, and the agent's request to have them written again.
#pragma once

#include "platform/chip/Status.h"
#include "platform/glem/GlemEntry.h"
#include "platform/mdb/TableIds.h"

namespace Hardware::Vorn {

class GlemTable : public Pilko::Node {
  ZEL_TYPE(GlemTable)
  ZEL_CONSTRUCTOR(GlemTable, Pilko::String name, Ptr<const Status> vornStatus, U32 size, U32 cmdOption,
                  bool cmdFlag);
  ZEL_INPUT(name, Pilko::String)
  ZEL_INPUT(vornStatus, Ptr<const Status>)
  // A table of size 0 keeps nothing. Any other grows as it must.
  ZEL_INPUT(size, U32)
  // For the command factories.
  ZEL_INPUT(cmdOption, U32)
  ZEL_INPUT(cmdFlag, bool)
  // The memories that make up a chip's GLEM: at first both.
  ZEL_SET(glemTableId, VornMdb::PhysicalTableId, .ordered = true, .silent = true)
  // The reverse view, which only createLocalToGlobalMapping changes. Of several entries that lead to one
  // local out-LIF it shows the one written longest ago, since that is the one an audit is looking for.
  ZEL_MAP(globalOutlif, EmLocalOutlif, Outlif, .silent = true)
  // The FAPs whose chips the copy may not match: each has been away since it was last cleared of all that
  // its status does not hold, and may have kept what was deleted meanwhile, or come back from elsewhere.
  ZEL_ATTR(unfollowedFaps, Quillix::Fapmask, Quillix::Fapmask(), .silent = true)

  U32 entryCount() const { return entries_.size(); }
  // The profile is not kept, since nothing reads it back.
  void addLifTypeEntry(const FapGlobalOutlif& global, const EmLocalOutlif& local, EmOutlifProfile profile);
  void removeEntry(const FapGlobalOutlif& global) { entries_.erase(global); }
  void createLocalToGlobalMapping();
  ZEL_FUNCTIONS(entryCount, addLifTypeEntry, removeEntry, createLocalToGlobalMapping)

 private:
  struct Entry {
    EmLocalOutlif local;
    U64 serial = 0;  // rises with each write
  };

  Zel::HashMap2018<FapGlobalOutlif, Entry> entries_;
  U64 lastSerial_ = 0;
};
ZEL_FACTORY(glemTableFactory, GlemTable)

class GlemFlushRequest : public Pilko::Node {
  ZEL_TYPE(GlemFlushRequest)
  ZEL_CONSTRUCTOR(GlemFlushRequest) = default;
  // Each change is a request.
  ZEL_ATTR(reqCount, U32, 0)
};
ZEL_FACTORY(glemFlushRequestFactory, GlemFlushRequest)

}  // namespace Hardware::Vorn
