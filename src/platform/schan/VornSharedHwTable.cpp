/*
 * Builds write commands for the shared entries with their contents already fixed. For each entry,
 * writeCmds() goes through the Jericho2 FAPs of the mask, and createCmdlet() lets the subclass
 * fill a zeroed buffer laid out for that chip, then wraps it in a PreparedWriteCmd. The command
 * owns the words, so the subclass is not asked again when it is sent; only the address is worked
 * out then, for the core being written. The concrete tables add their schema, their entries and a
 * hook with typed arguments.
 */
#include "platform/schan/VornSharedHwTable.h"

#include "accessors/FwdActProfileTable.h"
#include "accessors/SnifActionTable.h"
#include "accessors/SnoopActProbabilityTable.h"
#include "platform/schan/VornSchanCmdlet.h"

namespace Hardware::Vorn {
namespace {

using Quillix::Fapmask, Quillix::SchanCmdletBuf, Quillix::SchanCmds;

constexpr U8 onlyVariant = 0;

// Writes an entry that is already laid out for one chip model.
class PreparedWriteCmd : public VornSchanCmdlet {
 public:
  // The base takes a copy of `status`, so it can still be read here for the major. The FAP must be
  // known to the status when the command is made.
  PreparedWriteCmd(Quillix::FapId fap, const Ptr<const Status>& status, LocalCoreId core,
                   const Accessors::Schema& schema, U32 entry, U16 arrayIndex, std::vector<U32> words)
      : VornSchanCmdlet({fap}, status, localCoreIdToCoreInfo(core)),
        schema_(schema),
        major_(status->fapRevision(fap).major()),
        entry_(entry),
        arrayIndex_(arrayIndex),
        words_(std::move(words)) {}

  // Another model that has meanwhile taken the FAP's place would misread the words.
  Ptr<const FapMaskTypeList> fapMaskTypesList() const override {
    // The comparison is by mask type, so majors that map to the same type count as the same model.
    const auto types = fapMaskTypeListFactory();
    types->maskTypeIs(fapRevMajorToFapMaskType(major_), true);
    return types;
  }

  U32 dwc_write() const override { return SchanCmdletBuf::dataWord + static_cast<U32>(words_.size()); }

  void fillSchanCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision, U8 coreId) const override {
    U32 address = 0, accType = 0, dstBlk = 0;
    ZEL_ASSERT(schema_.schanAddress(fapRevision.chipType(), onlyVariant, address, accType, dstBlk, coreId,
                                    entry_, arrayIndex_));
    // The header counts bytes: three words give 12, from which fillCmdletsIntoBuf() gets dataWord
    // + 3, the same as dwc_write().
    fillCmdletHeader(buf, Quillix::Opcode::memoryWrite, accType, dstBlk, words_.size() * sizeof(U32));
    buf->addressIs(address);
    std::ranges::copy(words_, buf->words + SchanCmdletBuf::dataWord);
  }

 private:
  // Only referred to, so the schema must outlive the command, which may be sent long after it was
  // made.
  const Accessors::Schema& schema_;
  FapRevMajor major_;
  U32 entry_;
  U16 arrayIndex_;
  std::vector<U32> words_;
};

}  // namespace

VornSharedHwTable::VornSharedHwTable(Pilko::String name, AppId appId, Ptr<const Status> status,
                                     const Accessors::Schema& schema, std::vector<TableIndex> tunnelIndices)
    : Quillix::HwTableBase(std::move(name)), appId_(appId), vornStatus_(std::move(status)), schema_(schema) {
  // For another application the list stays empty, and download() returns a batch without commands.
  if (appId == appVornTunnel) managedIndices_ = std::move(tunnelIndices);
}

Ptr<Quillix::SchanCmd> VornSharedHwTable::createCmdlet(const TableIndex& index, Quillix::FapId fap,
                                                       LocalCoreId core) const {
  const ChipType chipType = vornStatus_->fapRevision(fap).chipType();
  // The vector starts as zeros, so the hook need set only the fields it cares about. A width of 5
  // words makes a len of 20 bytes.
  std::vector<U32> words(schema_.width(chipType, onlyVariant));
  const auto len = static_cast<U32>(words.size() * sizeof(U32));
  // The hook borrows the buffer for this call only: the words are moved into the command below.
  fill({reinterpret_cast<U8*>(words.data()), len, chipType, {fap}, core}, index);
  // Turns the table's own index order into the schema's: the snoop action index (0, 18) becomes
  // entry 18 of array 0.
  const Row row = rowOf(index);
  return Zel::create<PreparedWriteCmd>(fap, vornStatus_, core, schema_, row.entry, row.arrayIndex,
                                       std::move(words));
}

void VornSharedHwTable::writeCmds(const Ptr<SchanCmds>& batch, const TableIndex& index,
                                  const Fapmask& fapmask) const {
  // FAPs of other types, or unknown to the status, are passed over silently.
  for (const Quillix::FapId fap : fapmask & vornStatus_->fapmaskOfType(fapTypeJericho2)) {
    if (perCore()) {
      // With two cores the hook runs twice for this entry, and each command carries the contents
      // of one core.
      const U8 cores = vornStatus_->fapRevision(fap).coreCount();
      for (U8 core = 0; core < cores; ++core) batch->cmdEnq(createCmdlet(index, fap, core));
    } else {
      batch->cmdEnq(createCmdlet(index, fap, LocalCoreId::all()));
    }
  }
}

Ptr<SchanCmds> VornSharedHwTable::download(const Pilko::String&, const Fapmask& fapmask) const {
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  // The contents are computed here, for all entries, before the batch is returned.
  for (const TableIndex& index : managedIndices_) writeCmds(batch, index, fapmask);
  return batch;
}

SnifActionHwTable::SnifActionHwTable(Pilko::String name, AppId appId, Ptr<const Status> status)
    : VornSharedHwTable(std::move(name), appId, std::move(status), SnifActionTable::schema,
                        {{0, snoopCmdVxlanBudNode}}) {}

void SnifActionHwTable::fill(const Blank& blank, const TableIndex& index) const {
  // The snoop command is the second number here but the first in SnoopActProbabilityHwTable. The
  // hook takes the chip type before the length, the reverse of their order in Blank.
  setSnifActionFields(blank.buf, blank.chipType, blank.len, {index.second(), blank.fapmask, blank.core});
}

SnoopActProbabilityHwTable::SnoopActProbabilityHwTable(Pilko::String name, AppId appId,
                                                       Ptr<const Status> status)
    : VornSharedHwTable(std::move(name), appId, std::move(status), SnoopActProbabilityTable::schema,
                        {{snoopCmdVxlanBudNode, 0}}) {}

void SnoopActProbabilityHwTable::fill(const Blank& blank, const TableIndex& index) const {
  setSnoopActProbabilityFields(blank.buf, blank.chipType, blank.len,
                               {index.first(), blank.fapmask, blank.core});
}

// A download makes three commands for each Jericho2 FAP of the mask, or three for each of its
// cores if perCore is set.
TrapIdHwTable::TrapIdHwTable(Pilko::String name, AppId appId, Ptr<const Status> status)
    : VornSharedHwTable(std::move(name), appId, std::move(status), FwdActProfileTable::schema,
                        {{trapMplsTtl0Vtt, 0}, {trapMplsTtl1Vtt, 0}, {trapMplsCw1Vtt, 0}}) {}

void TrapIdHwTable::fill(const Blank& blank, const TableIndex& index) const {
  // The core is not handed on, so the hook cannot tell for which core it is called.
  setTrapFields(blank.buf, blank.chipType, blank.len, index, blank.fapmask, onlyVariant);
}

}  // namespace Hardware::Vorn
