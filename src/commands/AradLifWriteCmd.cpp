/*
 * Writes one in-LIF entry to its row in a chip's bank. Choosing chips goes in two steps:
 * fapMaskTypesList picks generations by the entry's kind, and reaches then asks holds whether a
 * particular chip has the row. The row comes from lifIndexOn in reaches, in entryIndexOn and in
 * the fill alike, so the three agree as long as the layout stays the same. The fill turns the row
 * into a bank and an offset, has the LIF table give the address, and adds the entry and the
 * header.
 */
#include "commands/AradLifWriteCmd.h"

#include "accessors/LifTable.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

// A first-generation extended bank lays out two entries in three rows: the even one, the additional data of
// both, the odd one.
constexpr U32 rowsPerPair = 3;

}  // namespace

AradLifWriteCmd::AradLifWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                 bool isHwIndex, const VornLifIndex& swLifIndex,
                                 const VornHwLifIndex& hwLifIndex, const AradLifEntry& lifEntry,
                                 LifUniqueKey uniqueKey, Ptr<const FapRevProperties> fapRevProperties)
    : ManagedTableSchanCmdlet(fapmask, std::move(status), VornMdb::ManagedTableId::managedTableInLif1),
      isHwIndex_(isHwIndex),
      swLifIndex_(swLifIndex),
      hwLifIndex_(hwLifIndex),
      lifEntry_(lifEntry),
      uniqueKey_(uniqueKey),
      fapRevProperties_(std::move(fapRevProperties)) {}

FapMaskTypes AradLifWriteCmd::fapMaskTypesList() const {
  ZEL_TRACE(8, "AradLifWriteCmd::fapMaskTypesList");
  using enum LifType;
  const LifType type = lifEntry_.lifType();
  // Must stay ahead of the switch, whose default would count kind3, kind5, kind6 and whatever lies
  // past kind31 as second-generation kinds.
  ZEL_SASSERT_AS(writes(type), "false", "Unsupported LIF type: ", type);
  switch (type) {
    case none:
    case ipTt:
    case additionalData: return firstGenerationMaskTypes();
    case acP2pToAc:
    case kind2:
    case acMp:
    case kind8:
    case kind9:
    case kind10:
    case labelProtocolOrLsp:
    case vxlanVtep:
    case kind17: return bothGenerationsMaskTypes();
    default: return secondGenerationMaskTypes();
  }
}

bool AradLifWriteCmd::holds(const Vorn::FapRevision& fapRevision, Vorn::FapType inLifLayout,
                            const VornHwLifIndex& row, const FapRevProperties& properties) {
  const Vorn::FapRevMajor major = fapRevision.major();
  if (!row.existsOn(major, properties)) return false;
  // Beyond this point the row is in an extended bank of a first-generation chip, where the place
  // of the additional data matters. In a bank of 4 rows, row 3 is an even entry that needs row 4
  // and is refused, while row 2 is an odd entry whose additional data lies before it, in row 1.
  if (fapRevision.fapType() != Vorn::fapTypeJericho || !row.startingBank().useExtendedLif()) return true;
  if (inLifLayout != Vorn::fapTypeJericho) return false;
  // Only the even entry's additional data lies after it.
  return row.index() % rowsPerPair != 0 || row.index() + 1 < properties.of(major).lifEntriesPerBank();
}

bool AradLifWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  // Read once and used both to find the row and to judge it, so that the two cannot be of
  // different layouts.
  const Vorn::FapType layout = vornStatus()->layoutFapType();
  const VornHwLifIndex row = lifIndexOn(layout, fapRevision.major());
  ZEL_ASSERT(row.startingBank() < AradLifBank::lifBankMax());
  // Has to precede the dereference in the call of holds.
  ZEL_ASSERT(fapRevProperties());
  if (holds(fapRevision, layout, row, *fapRevProperties_)) [[likely]]
    return true;
  if (lifEntry()) {  // an empty row holds no entry
    ZEL_TRACE(0, "AradLifWriteCmd::", __func__, " ", lifEntry_, " of row ", row, " is not sent to FAP ", fap,
              " (", fapRevision.chipType(), "), which cannot hold it");
  }
  return false;
}

VornHwLifIndex AradLifWriteCmd::lifIndexOn(Vorn::FapRevMajor major) const {
  // A row named outright does not depend on the layout, so the status is not consulted for it and
  // an unknown type is passed instead.
  return isHwIndex_ ? lifIndexOn(Vorn::fapTypeUnknown, major)
                    : lifIndexOn(vornStatus()->layoutFapType(), major);
}

// Exactly one of the two indexes counts, by isHwIndex_, and that one must be set. The revision
// matters just for a software index.
VornHwLifIndex AradLifWriteCmd::lifIndexOn(Vorn::FapType layout, Vorn::FapRevMajor major) const {
  if (isHwIndex_) {
    ZEL_SASSERT(!!hwLifIndex(), "isHwIndex == true but hwLifIndex is not set");
    return hwLifIndex_;
  }
  ZEL_SASSERT(!!swLifIndex(), "isHwIndex == false but swLifIndex is not set");
  return swLifIndex_.hwLifIndex(layout, major);
}

void AradLifWriteCmd::fillMdbSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId,
                                         U32& entryIndex, U32& entryBits) const {
  ZEL_TRACE(8, "AradLifWriteCmd::", __func__, "(): FapRev= ", fapRevision, " coreId= ", coreId,
            " isHwIndex= ", isHwIndex_, " swLifIndex= ", swLifIndex_, " hwLifIndex= ", hwLifIndex_);
  const ChipType chipType = fapRevision.chipType();
  const Vorn::FapRevMajor major = fapRevision.major();
  const VornHwLifIndex lifIndex = lifIndexOn(major);
  ZEL_TRACE(8, "AradLifWriteCmd::", __func__, "(): lifIndex= ", lifIndex);
  ZEL_ASSERT(lifIndex.startingBank() >= AradLifBank::lifBankPortDefault() &&
             lifIndex.startingBank() < AradLifBank::lifBankMax());
  ZEL_ASSERT(fapRevProperties());

  // The word count falls short of a Jericho2 entry, so the shared header fill would clear too little.
  buf->clear();
  const U32 tableEntry = entryIndexOn(fapRevision);
  const U16 arrayIndex = lifIndex.schanLifBank(major, fapRevProperties_);
  // All three are outputs of the lookup below. That lookup is the asserted expression itself, so
  // taking the assert away would leave them at 0 and the message without an address.
  U32 schanAddr = 0, accType = 0, dstBlk = 0;
  ZEL_ASSERT_AS(
      Hardware::LifTable::getSchanAddress(chipType, lifEntry_.variant(chipType), schanAddr, accType, dstBlk,
                                          coreId, tableEntry, arrayIndex),
      "LifTable::getSchanAddress( chipType, lifEntry().variant( chipType ), schanAddr, accType, dstBlk, "
      "coreId, tableEntry, arrayIndex )");
  ZEL_TRACE(8, " Lif Entry Type: ", lifEntry_.lifType(), " tableEntry: ", tableEntry,
            " arrayIndex: ", arrayIndex, " dstBlk: ", dstBlk);

  lifEntry_.writeToChipFormat(chipType, buf->data());
  // The length is in bytes while the table width is in words, so a width of 4 is passed as 16.
  fillCmdletHeader(buf, Opcode::memoryWrite, accType, dstBlk,
                   Hardware::LifTable::tableWidth(chipType, defaultVariant) * sizeof(U32));
  buf->addressIs(schanAddr);
  entryIndex = tableEntry;
  // Taken from the properties of the chip's revision, because entrySize() holds for the first
  // generation alone.
  entryBits = fapRevProperties_->of(major).lifEntrySize();
}

// Gives the row's offset within its bank, not the row or the bank. The fill takes its own entry
// from here, so what is reported without a message matches what is written.
U32 AradLifWriteCmd::entryIndexOn(const Vorn::FapRevision& fapRevision) const {
  const Vorn::FapRevMajor major = fapRevision.major();
  const VornHwLifIndex lifIndex = lifIndexOn(major);
  ZEL_ASSERT(lifIndex.startingBank() < AradLifBank::lifBankMax());
  ZEL_ASSERT(fapRevProperties());
  return lifIndex.schanLifOffset(major, fapRevProperties_);
}

}  // namespace Hardware::VornTunnel
