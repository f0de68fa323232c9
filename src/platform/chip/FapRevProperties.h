// What each chip model offers: which tables exist, and how large they are. A new FapRevProperties describes
// all first- and second-generation chips; a host may change or remove records before it hands it out.
#pragma once

#include <iterator>
#include <limits>

#include "base/zel/Members.h"
#include "platform/chip/FapRevision.h"
#include "platform/chip/TableType.h"

namespace Hardware::VornTunnel {

class FapRevProperties : public Pilko::Node {
 public:
  class Properties;
  class Gen3Properties;

  ZEL_TYPE(FapRevProperties)
  ZEL_CONSTRUCTOR(FapRevProperties);
  ~FapRevProperties() override;
  // Both read as null where there is no record. A type shares the record of its oldest major, whose tables
  // are as large as any of that type.
  ZEL_MAP(properties, Vorn::FapRevMajor, Ptr<Gen3Properties>, .silent = true)
  ZEL_MAP(typeProperties, Vorn::FapType, Ptr<Properties>)

  // The record that the caller cannot do without: its absence ends the process.
  const Gen3Properties& of(Vorn::FapRevMajor major) const;
  const Properties& of(Vorn::FapType fapType) const;
  // of(fapType).tableSupported(table), without the searches.
  bool tableSupported(Vorn::FapType fapType, TableType table) const;

 private:
  // Every write asks whether its FAP's type has the table: the type records' tables are read from a copy
  // indexed by type, which a follower renews as soon as a record or its tables change.
  class Follower;
  struct Copy {
    U32 tables = 0;  // a bit for each table type below 32; the record answers for the others
    bool described = false;
  };
  void doCopy();

  Copy copies_[Zel::valueOf(Vorn::fapTypeJ3) + 1];
  Ptr<Follower> follower_;  // the first to hear each change
};
ZEL_FACTORY(fapRevPropertiesFactory, FapRevProperties)

class FapRevProperties::Properties : public Pilko::Node {
  ZEL_TYPE(Properties)
  ZEL_CONSTRUCTOR(Properties, Vorn::FapRevMajor major);
  ZEL_SET(supportedTable, TableType)
  ZEL_ATTR(tcamEntriesPerBank, U32, 2048, .silent = true)
  ZEL_ATTR(eedbEntriesPerBank, U32, 4096, .silent = true)
  // In bits, as the command ring carries the entry.
  ZEL_ATTR(eedbEntryWidth, U32, 96, .silent = true)
  // In bits, as an in-LIF write reports it to the table manager.
  ZEL_ATTR(lifEntrySize, U32, 128, .silent = true)
  // Room for every global out-LIF of every application class.
  ZEL_ATTR(glemEntriesPerFap, U32, 65536, .silent = true)
  ZEL_ATTR(ppmcTableSize, U32, 16384, .silent = true)

  bool tableSupported(TableType type) const { return supportedTableHas(type); }
};

// Adds the sizes by which a download or a dump cuts a table into commands.
class FapRevProperties::Gen3Properties : public Properties {
  ZEL_TYPE(Gen3Properties)
  ZEL_CONSTRUCTOR(Gen3Properties, Vorn::FapRevMajor major);
  ZEL_ATTR(lifEntriesPerBank, U32, 32768, .silent = true)
  ZEL_ATTR(lifNumCmdsPerDownload, U32, 1024, .silent = true)
  // A table is dumped in 128 equal slices of at most 512 entries.
  ZEL_ATTR(isemNumEntries, U32, 65536, .silent = true)
  ZEL_ATTR(esemNumEntries, U32, 32768, .silent = true)
};

inline bool FapRevProperties::tableSupported(Vorn::FapType fapType, TableType table) const {
  const U32 type = Zel::valueOf(fapType);
  const U32 code = Zel::valueOf(table);
  if (type < std::size(copies_) && copies_[type].described && code < std::numeric_limits<U32>::digits)
      [[likely]]
    return copies_[type].tables >> code & 1;
  return of(fapType).tableSupported(table);
}

}  // namespace Hardware::VornTunnel
