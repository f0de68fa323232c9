/*
 * Encodes one out-AC into a memory-write message for its EEDB bank. Whether the command has a
 * shadow table decides the generation throughout: which FAPs reaches accepts, which bank is
 * addressed, and whether a neighbouring out-AC is merged in. The message is put together only in
 * fillMdbSchanCmdlet, from the command's own format and the shadow as it is at that moment.
 */
#include "tables/OutAcWriteCmd.h"

#include "accessors/OutAcBank.h"
#include "base/zel/Trace.h"
#include "commands/Frame.h"

ZEL_SOURCE("OutAcSchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypesOutAc")

namespace Hardware::VornTunnel {
namespace {

constexpr U32 firstGenerationEntryWords = 3;
constexpr U32 plainEntryBits = 120;
constexpr U32 linkedEntryBits = 150;

// Names each out-AC of a first-generation entry that the chip cannot hold, which the encoder left clear.
[[gnu::cold]] void traceLeftOut(const OutAcWriteCmd& cmd, const OutAcValue& value, ChipType chipType) {
  // Entry 7, for example, holds out-ACs 14 and 15. Both are tested, because the half left clear
  // may be the neighbour and not the command's own out-AC.
  const U32 ac0 = cmd.acIndex().eedbEntry() * 2;
  for (const OutAcIndex index : {OutAcIndex(ac0), OutAcIndex(ac0 + 1)}) {
    const EedbAcFormat half = value.acFormat(EedbArrFormat::etpsAc, index.isAc0(), Vorn::fapTypeJericho);
    if (OutAcValue::encodes(chipType, half, Vorn::Outlif::null())) continue;
    ZEL_TRACE(0, "OutAcWriteCmd::fillMdbSchanCmdlet out-AC ", index, " of ",
              cmd.acTable() ? cmd.acTable()->name() : "", " is not sent to FAP ", cmd.fapmask().firstFapId(),
              " (", chipType, "), which cannot hold it");
  }
}

}  // namespace

OutAcWriteCmd::OutAcWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                             OutAcIndex acIndex, const EedbAcFormat& acFormat, Vorn::Outlif nextOutlif,
                             Ptr<const JerichoEedbAcTable> acTable)
    : ManagedTableSchanCmdlet(fapmask, std::move(status), VornMdb::ManagedTableId::managedTableEedb),
      acIndex_(acIndex),
      acFormat_(acFormat),
      nextOutlif_(nextOutlif),
      acTable_(std::move(acTable)) {}

U32 OutAcWriteCmd::dwc_write() const { return SchanCmdletBuf::dataWord + firstGenerationEntryWords; }

// Apart, so that the test of every write saves no registers for it.
[[gnu::cold, gnu::noinline]] bool OutAcWriteCmd::doRefuse(Quillix::FapId fap,
                                                          const Vorn::FapRevision& fapRevision) const {
  ZEL_TRACE(0, "OutAcWriteCmd::reaches out-AC ", acIndex_, " is not sent to FAP ", fap, " (",
            fapRevision.chipType(), "), which cannot hold it");
  return false;
}

bool OutAcWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  // The shadow table doubles as the generation mark: with one the FAP must be a Jericho, without
  // one a Jericho2.
  if (fapRevision.fapType() == (acTable_ ? Vorn::fapTypeJericho : Vorn::fapTypeJericho2)) [[likely]]
    return true;
  return doRefuse(fap, fapRevision);
}

U32 OutAcWriteCmd::mdbEedbEntrySize() const {
  // Relies on the order of EedbArrFormat: whatever sorts before etpsAcWithNextOutlif counts as a
  // plain entry of 120 bits. A format that sorts after it fails here, so a new enumerator's
  // position matters.
  if (acFormat_.eedbArrFormat() < EedbArrFormat::etpsAcWithNextOutlif) return plainEntryBits;
  if (acFormat_.eedbArrFormat() == EedbArrFormat::etpsAcWithNextOutlif) return linkedEntryBits;
  ZEL_FAIL("false && \"unsupported acFormatType\"");
}

void OutAcWriteCmd::fillMdbSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId,
                                       U32& entryIndex, U32& entrySize) const {
  const ChipType chipType = fapRevision.chipType();
  // The shadow is read for the mask's first FAP alone, so a wider mask would give the other FAPs
  // that one's neighbour.
  ZEL_ASSERT_AS(fapmask().single(), "fapmask().fapIds() == 1");
  entryIndex = acIndex_.value();
  entrySize = mdbEedbEntrySize();

  // The shadow supplies both halves of the entry, then the command's format replaces its own half.
  // The neighbour is thus current, while this out-AC is what the command was made with. Without a
  // shadow the value starts empty.
  OutAcValue value = acTable_ ? acTable_->acValue(fapmask().firstFapId(), acIndex_) : OutAcValue();
  value.acFormatIs(acIndex_.isAc0(), acFormat_, chipTypeToFapType(chipType));

  const Vorn::EedbBank bankId = acTable_ ? acTable_->bankId() : 0;
  ZEL_SASSERT(bankId.isAllocated(), "Bank is not allocated.");
  const auto arrayIndex = static_cast<U16>(bankId.physicalBankId(fapRevision));
  ZEL_TRACE(8, __func__, ": fapRev ", fapRevision, " acValue ", value, " acIndex ", acIndex_, " bankId ",
            bankId, " arrayIndex ", arrayIndex);

  // The address uses the EEDB entry, which two first-generation out-ACs share, unlike the out-AC
  // index reported in entryIndex.
  const U32 dataLen = fillHeader<OutAcBank>(*this, buf, fapRevision, coreId, Opcode::memoryWrite,
                                            acIndex_.eedbEntry(), arrayIndex);
  // A Jericho2 entry reaches beyond the words that dwc_write counts and fillHeader has cleared.
  std::fill_n(buf->data(), dataLen, 0);
  // A false result does not hold the message back: it only has the halves that were left clear
  // traced.
  if (!value.writeToChipFormat(chipType, buf->data(), acFormat_.eedbArrFormat(), nextOutlif_)) {
    traceLeftOut(*this, value, chipType);
  }

  const U32* data = buf->words + SchanCmdletBuf::dataWord;
  ZEL_TRACE(8, "OutAcWriteCmd::", __func__, " address: 0x", Zel::Hex{buf->address()}, " data0: 0x",
            Zel::Hex{data[0]}, " data1: 0x", Zel::Hex{data[1]}, " data2: 0x", Zel::Hex{data[2]});
}

}  // namespace Hardware::VornTunnel
