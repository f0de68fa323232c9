// The writes of an egress VLAN edit. The first generation holds two edits in one row of one table; Jericho2
// spreads an edit over a format, a mapping and an encapsulation table. Each command goes only to its own
// generation, so one batch serves a mixed system.
#pragma once

#include "accessors/EvecEncapTable.h"
#include "accessors/EvecFormatTable.h"
#include "accessors/EvecMappingTable.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"
#include "platform/agent/Evec.h"

namespace Hardware::VornTunnel {

// Goes to no FAP if the first generation has no row for the index.
class AradEvecWriteCmd : public Vorn::VornSchanCmdlet {
  ZEL_TYPE(AradEvecWriteCmd)
  ZEL_CONSTRUCTOR(AradEvecWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  const Vorn::EvecIndex& index, const EvecValue& value);
  ZEL_INPUT(index, Vorn::EvecIndex)
  ZEL_INPUT(value, EvecValue)

  // In rows.
  static constexpr U32 entrySize() { return 1; }
  ZEL_FUNCTIONS(entrySize)

  U32 dwc_write() const override { return SchanCmdletBuf::dataWord + rowWords; }
  FapMaskTypes fapMaskTypesList() const override;
  // A FAP that came up after the command was queued may not hold the row.
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  static constexpr U32 rowWords = 2;
};
ZEL_FACTORY(aradEvecWriteCmdFactory, AradEvecWriteCmd)

class EvecFormatWriteCmd : public EntryWriteCmd<EvecFormatTable> {
  ZEL_TYPE(EvecFormatWriteCmd)
  ZEL_CONSTRUCTOR(EvecFormatWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  U8 index, const EvecFormat& format);
  ZEL_INPUT(index, U8)
  ZEL_INPUT(format, EvecFormat)
  ZEL_FUNCTIONS(entrySize)

  // Whether the fill takes the row and the format on that chip type.
  static bool takes(ChipType chipType, U8 index, const EvecFormat& format);

  FapMaskTypes fapMaskTypesList() const override { return secondGenerationMaskTypes(); }
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(evecFormatWriteCmdFactory, EvecFormatWriteCmd)

// Points an EVEC index at a row of the format table.
class EvecMappingWriteCmd : public EntryWriteCmd<EvecMappingTable> {
  ZEL_TYPE(EvecMappingWriteCmd)
  ZEL_CONSTRUCTOR(EvecMappingWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  const Vorn::EvecIndex& evecMappingIndex, U8 evecFormatIndex);
  ZEL_INPUT(evecMappingIndex, Vorn::EvecIndex)
  ZEL_INPUT(evecFormatIndex, U8)
  ZEL_FUNCTIONS(entrySize)

  FapMaskTypes fapMaskTypesList() const override { return secondGenerationMaskTypes(); }
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(evecMappingWriteCmdFactory, EvecMappingWriteCmd)

// `variant` picks one of the two encapsulation memories.
class EvecEncapWriteCmd : public EntryWriteCmd<EvecEncapTable> {
  ZEL_TYPE(EvecEncapWriteCmd)
  ZEL_CONSTRUCTOR(EvecEncapWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  Vorn::EveProfile eveProfile, const EvecFormat& format, U8 variant);
  ZEL_INPUT(eveProfile, Vorn::EveProfile)
  ZEL_INPUT(format, EvecFormat)
  ZEL_FUNCTIONS(variant, entrySize)

  // Whether the fill takes the format on that chip type and variant.
  static bool takes(ChipType chipType, U8 variant, const EvecFormat& format);

  FapMaskTypes fapMaskTypesList() const override { return secondGenerationMaskTypes(); }
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(evecEncapWriteCmdFactory, EvecEncapWriteCmd)

}  // namespace Hardware::VornTunnel
