// The Jericho2 tables whose entries are divided among several agents. The platform knows which entries an
// application owns and builds their writes; the application's subclass supplies only the contents, through a
// hook that is given a zeroed entry. Nothing is kept in local memory, and other FAPs get no commands.
#pragma once

#include <vector>

#include "platform/chip/AppId.h"
#include "platform/chip/Status.h"
#include "platform/schan/HwTableBase.h"

namespace Hardware::Accessors {
struct Schema;
}

namespace Hardware::Vorn {

// Each table says what the two numbers mean.
class TableIndex {
  ZEL_VALUE(TableIndex)
  ZEL_FIELD(first, U32)
  ZEL_FIELD(second, U32)

  constexpr TableIndex(U32 first, U32 second) : first_(first), second_(second) {}
};

// The entry of a snoop command on one core of one FAP.
class SnifActionIndex {
  ZEL_VALUE(SnifActionIndex)
  ZEL_FIELD(snoopCmd, U32)
  ZEL_FIELD(fapmask, Quillix::Fapmask)
  ZEL_FIELD(localCoreId, LocalCoreId)

  constexpr SnifActionIndex(U32 snoopCmd, const Quillix::Fapmask& fapmask, LocalCoreId localCoreId)
      : snoopCmd_(snoopCmd), fapmask_(fapmask), localCoreId_(localCoreId) {}
};

// The entries that belong to appVornTunnel. No other application has any here.
inline constexpr U32 snoopCmdVxlanBudNode = 18;
inline constexpr U32 trapMplsTtl0Vtt = 35, trapMplsTtl1Vtt = 36, trapMplsCw1Vtt = 37;

class VornSharedHwTable : public Quillix::HwTableBase {
  ZEL_TYPE(VornSharedHwTable)
  ZEL_INPUT(appId, AppId)
  ZEL_INPUT(vornStatus, Ptr<const Status>)
  // Whether each core has contents of its own. Otherwise the hook is called once for all cores of a FAP.
  ZEL_ATTR(perCore, bool, false, .silent = true)

  const std::vector<TableIndex>& managedIndices() const { return managedIndices_; }

  // Appends the writes of one entry. They hold what the hook supplies now, however late they are sent.
  void writeCmds(const Ptr<Quillix::SchanCmds>& batch, const TableIndex& index,
                 const Quillix::Fapmask& fapmask) const;
  ZEL_FUNCTIONS(writeCmds)

  // The writes of all managed entries.
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 protected:
  struct Row {
    U32 entry;
    U32 arrayIndex;
  };

  // One entry that is about to be written.
  struct Blank {
    U8* buf;
    U32 len;
    ChipType chipType;
    Quillix::Fapmask fapmask;
    LocalCoreId core;
  };

  VornSharedHwTable(Pilko::String name, AppId appId, Ptr<const Status> status,
                    const Accessors::Schema& schema, std::vector<TableIndex> tunnelIndices);

 private:
  virtual Row rowOf(const TableIndex& index) const { return {index.first(), index.second()}; }
  virtual void fill(const Blank& blank, const TableIndex& index) const = 0;

  Ptr<Quillix::SchanCmd> createCmdlet(const TableIndex& index, Quillix::FapId fap, LocalCoreId core) const;

  const Accessors::Schema& schema_;
  std::vector<TableIndex> managedIndices_;
};

// Indexed by (array, snoop command); the snoop actions are array 0.
class SnifActionHwTable : public VornSharedHwTable {
  ZEL_TYPE(SnifActionHwTable)

  virtual void setSnifActionFields(U8* buf, ChipType chipType, U32 len,
                                   const SnifActionIndex& index) const = 0;

 protected:
  SnifActionHwTable(Pilko::String name, AppId appId, Ptr<const Status> status);

 private:
  Row rowOf(const TableIndex& index) const final { return {index.second(), index.first()}; }
  void fill(const Blank& blank, const TableIndex& index) const final;
};

// Indexed by (snoop command, 0).
class SnoopActProbabilityHwTable : public VornSharedHwTable {
  ZEL_TYPE(SnoopActProbabilityHwTable)

  virtual void setSnoopActProbabilityFields(U8* buf, ChipType chipType, U32 len,
                                            const SnifActionIndex& index) const = 0;

 protected:
  SnoopActProbabilityHwTable(Pilko::String name, AppId appId, Ptr<const Status> status);

 private:
  void fill(const Blank& blank, const TableIndex& index) const final;
};

// The forwarding-action profiles, indexed by (trap, 0).
class TrapIdHwTable : public VornSharedHwTable {
  ZEL_TYPE(TrapIdHwTable)

  virtual void setTrapFields(U8* buf, ChipType chipType, U32 len, const TableIndex& index,
                             const Quillix::Fapmask& fapmask, U8 variant) const = 0;

 protected:
  TrapIdHwTable(Pilko::String name, AppId appId, Ptr<const Status> status);

 private:
  void fill(const Blank& blank, const TableIndex& index) const final;
};

}  // namespace Hardware::Vorn
