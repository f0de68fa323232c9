// The shadow of a first-generation out-AC bank: for each FAP, the 12-byte image of every EEDB entry. An entry
// holds two out-ACs, and whoever writes one finds the other here. A download builds no command itself: it
// queues ranges of entries, which OutAcHwDownloaderSm sends one at a time.
#pragma once

#include "tables/VornEedbAcTable.h"
#include "types/OutAcValue.h"

namespace Hardware::VornTunnel {

class JerichoEedbAcTable : public VornEedbAcTable {
  ZEL_TYPE(JerichoEedbAcTable)
  ZEL_CONSTRUCTOR(JerichoEedbAcTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties, U32 maxEntriesPerBank);
  ZEL_INPUT(numEntriesPerDownload, U16)

  TableType type() const override { return TableType::jerichoEedbAc; }
  U32 entrySize() const override { return sizeof(OutAcValue); }
  U8 getNumShadowsPerFap() const override { return 1; }

  // The whole entry that holds the out-AC. Storing needs an allocated bank; in simulation it is then skipped.
  // Both, and so the functions below that go through them, raise the range error for a FAP or an index that
  // has no entry.
  OutAcValue acValue(Quillix::FapId fapId, OutAcIndex acIndex) const;
  void acValueIs(Quillix::FapId fapId, OutAcIndex acIndex, const OutAcValue& value);
  // The entry at a byte offset of the data area. One that leaves it raises the range error.
  OutAcValue readFromChipFormat(U32 offset) const;

  // The out-AC's own half of its entry, which is all that is kept of a key.
  EedbAcFormat acFormat(Quillix::FapId fapId, OutAcIndex acIndex) const override;
  void acFormatIs(Quillix::FapId fapId, OutAcIndex acIndex, const EedbAcFormat& format);
  void acKeyIs(Quillix::FapId fapId, OutAcIndex acIndex, const OutAcKey& acKey) override;

  // Queues the whole bank for each FAP of the mask. A FAP without a region, in the count or in the data area,
  // or one of the table manager's raises the range error.
  void downloadTrigger(const Quillix::Fapmask& fapmask) const;

  ZEL_FUNCTIONS(acValue, acValueIs, readFromChipFormat, acFormatIs, downloadTrigger)

  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;
  void clearFapShadow(Quillix::FapId fapId) override;
  void clearShadow() override;

 private:
  void checkHolds(Quillix::FapId fapId, OutAcIndex acIndex) const;
  Quillix::Fapmask laidOut(const Quillix::Fapmask& fapmask) const;
  // Of a FAP and an index that checkHolds let through.
  U32 recordOf(Quillix::FapId fapId, OutAcIndex acIndex) const {
    return fapOffset(fapId) + acIndex.eedbEntry();
  }
  void store(Quillix::FapId fapId, OutAcIndex acIndex, U32 offset, const OutAcValue& value);
  bool bypasses(const char* operation) const;
};
ZEL_FACTORY(jerichoEedbAcTableFactory, JerichoEedbAcTable)

}  // namespace Hardware::VornTunnel
