// Has a chip dump or clear one of the equal slices of an exact-match table. `dumpDmaAddress` is that of the
// buffer for the whole table, or 0 for no dump. Every table type that is not an ISEM means the ESEM.
#pragma once

#include "platform/agent/SemEntry.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/schan/VornSchanCmdlet.h"

namespace Hardware::VornTunnel {

class AradSemBulkCmd : public Vorn::VornSchanCmdlet {
  ZEL_TYPE(AradSemBulkCmd, .index = 1)
  ZEL_CONSTRUCTOR(AradSemBulkCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  SemTableType isemTableType, bool flushTable, U64 dumpDmaAddress, U32 bulkCmdIndex,
                  Ptr<const FapRevProperties> fapRevProperties);
  ZEL_INPUT(isemTableType, SemTableType)
  ZEL_INPUT(flushTable, bool)
  ZEL_INPUT(dumpDmaAddress, U64)
  ZEL_INPUT(bulkCmdIndex, U32)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)

  // The slices of a table, and the most entries that one may have.
  static constexpr U32 NUM_OF_BULK_CMDS = 128;
  static constexpr U32 MAX_COUNT_LIMIT_SEM = 512;

  U32 dwc_write() const override;
  void fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                       U8 coreId) const override;
};
ZEL_FACTORY(aradSemBulkCmdFactory, AradSemBulkCmd)

}  // namespace Hardware::VornTunnel
