// The writes of ingress VLAN editing: an edit (IVEC), and the row that selects it (IVECT). A command writes
// one copy of its table, and goes to the first generation only if that has both the copy and the index. A
// copy that no chip has raises the range error.
#pragma once

#include "accessors/IvecTable.h"
#include "accessors/IvectTable.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"
#include "platform/agent/Ivec.h"

namespace Hardware::VornTunnel {

class IvecWriteCmd : public EntryWriteCmd<Hardware::IvecTable> {
  ZEL_TYPE(IvecWriteCmd)
  ZEL_CONSTRUCTOR(IvecWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  Vorn::IvecIndex ivecIndex, const Vorn::IvecFormat& ivecFormat, U8 variant);
  ZEL_INPUT(ivecIndex, Vorn::IvecIndex)
  ZEL_INPUT(ivecFormat, Vorn::IvecFormat)
  ZEL_FUNCTIONS(variant, entrySize)

  // Whether the fill takes the edit on that chip type, in every variant.
  static bool takes(ChipType chipType, const Vorn::IvecFormat& ivecFormat);

  FapMaskTypes fapMaskTypesList() const override;
  // A FAP that came up after the command was queued may not take it.
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;
};
ZEL_FACTORY(ivecWriteCmdFactory, IvecWriteCmd)

// A Jericho2 row is written whole: `ivectData` gives its other entries, and one that is absent or null
// becomes 0.
class IvectWriteCmd : public EntryWriteCmd<Hardware::IvectTable> {
  ZEL_TYPE(IvectWriteCmd)
  ZEL_CONSTRUCTOR(IvectWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  const IvectIndex& ivectIndex, Vorn::IvecIndex ivecIndex, const IvectWriteCmdData& ivectData,
                  U8 variant);
  ZEL_INPUT(ivectIndex, IvectIndex)
  ZEL_INPUT(ivecIndex, Vorn::IvecIndex)
  ZEL_INPUT(ivectData, IvectWriteCmdData)
  ZEL_FUNCTIONS(entrySize, variant)

  // Whether the fill takes the entry on that chip type, in every variant. A first-generation chip gets no
  // entry that it lacks.
  static bool takes(ChipType chipType, const IvectIndex& ivectIndex, Vorn::IvecIndex ivecIndex);

  FapMaskTypes fapMaskTypesList() const override;
  // A FAP that came up after the command was queued may not take it.
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  bool takesRow(ChipType chipType) const;
};
ZEL_FACTORY(ivectWriteCmdFactory, IvectWriteCmd)

}  // namespace Hardware::VornTunnel
