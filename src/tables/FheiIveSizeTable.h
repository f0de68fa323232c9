// The shadow of the register that holds the FHEI header size of every IVEC. The register is always written
// whole, so each index of its range must have a size before the first write or download.
#pragma once

#include "base/asic/Raw.h"
#include "platform/agent/IvecEntries.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

class FheiIveSizeTable : public HwTableBase {
  ZEL_TYPE(FheiIveSizeTable)
  ZEL_CONSTRUCTOR(FheiIveSizeTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties,
                  Ptr<FheiIveSizeRegEntries> fheiIveSizeRegEntries);
  ZEL_INPUT(fheiIveSizeRegEntries, Ptr<FheiIveSizeRegEntries>)

  // Records the size and returns the register's write for all FAPs.
  Ptr<Quillix::SchanCmds> writeEntry(Vorn::IvecIndex ivecIndex, U8 size);
  ZEL_FUNCTIONS(writeEntry)

  // The register covers the indices below this: those of the oldest FAP.
  U16 numIvecs() const;
  Raw256 serializeFheiIvecSize() const;

  TableType type() const override { return TableType::fheiIveSize; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;
};
ZEL_FACTORY(fheiIveSizeTableFactory, FheiIveSizeTable)

}  // namespace Hardware::VornTunnel
