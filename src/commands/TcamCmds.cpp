#include "commands/TcamCmds.h"

#include "commands/Ip6VrfSelectionKeys.h"
#include "commands/TcamActions.h"
#include "commands/TcamBanks.h"
#include "commands/TcamUtils.h"
#include "commands/TunnelTerminationKeys.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

bool hasTcamPerCore(ChipType chipType) { return chipTypeToFapType(chipType) == Vorn::fapTypeJericho2; }

// For the traces of a command that leaves a FAP out.
std::string_view classNameOf(const Vorn::VornSchanCmdlet& cmd) {
  std::string_view name = cmd.typeData().name;
  name.remove_prefix(name.rfind(':') + 1);
  return name;
}

constexpr U32 majorBit(Vorn::FapRevMajor major) { return U32{1} << Zel::valueOf(major); }

FapMaskTypes rowMaskTypes(bool isMaskRow) {
  return isMaskRow ? firstGenerationMaskTypes() : bothGenerationsMaskTypes();
}

// A bank that no chip has, or an entry that no chip of the command's holds, cannot be written. A chip whose
// bank is shorter than the entry is left out when the command is sent. A withdrawal always goes through: it
// clears the images of the chips that are away, which get them back when they return.
void checkPlace(const Vorn::VornSchanCmdlet& cmd, U8 bankId, U32 entryIndex, bool valid) {
  if (!cmd.vornStatus()) Zel::raise<Zel::NullArgumentError>(cmd.typeData().name, " has no chip status");
  if (bankId >= VornTcam::numTcamBanks) {
    Zel::raise<Zel::RangeError>("bankId ", U32{bankId}, " >= ", U32{VornTcam::numTcamBanks}, " not allowed");
  }
  const Quillix::Fapmask faps = cmd.fapmask() & cmd.vornStatus()->fapmask();
  if (!valid || !faps) return;
  U32 entries = 0;
  for (const Quillix::FapId fap : faps) {
    entries = std::max(entries, tcamBankEntries(cmd.vornStatus()->fapRevision(fap).chipType()));
  }
  if (entryIndex >= entries) {
    Zel::raise<Zel::RangeError>("entryIndex ", entryIndex, " >= ", entries, " not allowed on any chip");
  }
}

// How the shadows of a command's table keep the entry for a FAP type present that local memory is not laid
// out for: in that type's own images, or in those of the layout's oldest type, from which the next start
// makes its images.
enum class Unlaid : U8 { ownImages, madeFromTheOldest };

// Calls `check` with each revision under which the command's entry is encoded: that of each FAP type present,
// for which the shadows mirror it, and of the layout's oldest type where they keep a type present through it,
// and then that of each FAP that it is written to.
template <class Check>
void forEachEncoding(const Vorn::VornSchanCmdlet& cmd, U32 entryIndex, Unlaid unlaid, const Check& check) {
  const Ptr<const Vorn::Status>& status = cmd.vornStatus();
  const Vorn::SwitchLayout layout = status->layoutInForce();
  bool throughTheOldest = false;
  for (const auto& [major, fapType] : status->fapRevMajor()) {
    check(fapTypeToFapRevForTcamEntries(fapType, status), /*written=*/false);
    throughTheOldest |=
        unlaid == Unlaid::madeFromTheOldest && layout.majors() != 0 && !layout.serves(fapType);
  }
  if (throughTheOldest) {
    check(Vorn::FapRevision(Vorn::SwitchLayout::lowestOf(layout.majors()), /*minor=*/0), /*written=*/false);
  }
  // The FAPs that the command will be sent to, without the trace of those that it leaves out.
  const Ptr<const Vorn::FapMaskTypeList> types = cmd.fapMaskTypesList();
  for (const Quillix::FapId fap : cmd.fapmask() & status->fapmask()) {
    const Vorn::FapRevision& revision = status->fapRevision(fap);
    if (types->maskType(Vorn::fapRevMajorToFapMaskType(revision.major())) &&
        entryIndex < tcamBankEntries(revision.chipType())) {
      check(revision, /*written=*/true);
    }
  }
}

}  // namespace

template <class Accessor>
bool TcamWriteCmd<Accessor>::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  if (entryIndex_ < tcamBankEntries(fapRevision.chipType())) [[likely]] {
    try {
      checkChip(fapRevision);
      return true;
    } catch (const Zel::Error&) {
    }
  }
  ZEL_TRACE(0, classNameOf(*this), "::", __func__, " bank ", U32{bankId_}, " entry ", entryIndex_,
            " is not sent to FAP ", fap, " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

template bool TcamWriteCmd<TcamBankTable>::reaches(Quillix::FapId, const Vorn::FapRevision&) const;
template bool TcamWriteCmd<TcamActionTable>::reaches(Quillix::FapId, const Vorn::FapRevision&) const;

TunnelTerminationTcamWriteCmd::TunnelTerminationTcamWriteCmd(
    Ptr<Quillix::HwTableBase> table, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
    bool valid, U8 bankId, U32 entryIndex, TcamEntryType entryType, const Ip6TcamHwEntryInfo& ip6Info,
    const GreTcamHwEntryInfo& greInfo, bool mask)
    : TcamWriteCmd(std::move(table), fapmask, std::move(status), valid, bankId, entryIndex),
      entryType_(entryType),
      ip6Info_(ip6Info),
      greInfo_(greInfo),
      mask_(mask) {
  checkPlace(*this, bankId, entryIndex, valid);
  forEachEncoding(*this, entryIndex, Unlaid::madeFromTheOldest, [&](const Vorn::FapRevision& fapRev, bool) {
    if (mask && fapRev.fapType() == Vorn::fapTypeJericho2) return;  // it has no mask row
    checkTunnelTerminationEntry(fapRev, entryType, valid, ip6Info);
  });
}

void TunnelTerminationTcamWriteCmd::checkChip(const Vorn::FapRevision& fapRevision) const {
  if (!mask_ || fapRevision.fapType() != Vorn::fapTypeJericho2) {
    checkTunnelTerminationEntry(fapRevision, entryType_, valid(), ip6Info_);
  }
}

bool TunnelTerminationTcamWriteCmd::supportPerCoreWrite(ChipType chipType) const {
  return hasTcamPerCore(chipType);
}

FapMaskTypes TunnelTerminationTcamWriteCmd::fapMaskTypesList() const {
  ZEL_TRACE(8, "TunnelTerminationTcamWriteCmd::", __func__);
  return rowMaskTypes(mask_);
}

void TunnelTerminationTcamWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                                    U8 coreId) const {
  ZEL_TRACE(8, "TunnelTerminationTcamWriteCmd::", __func__, " bank: ", bankId(),
            ", entryIndex: ", entryIndex(), ", valid: ", valid(), ", entryType: ", entryType_);
  const ChipType chipType = fapRevision.chipType();
  fillHeader<TcamBankTable>(*this, buf, fapRevision, supportPerCoreWrite(chipType) ? coreId : 0,
                            Opcode::memoryWrite, tcamEntryOffset(chipType, bankId(), entryIndex(), mask_));
  traceEntry();
  writeRowToBuf(fapRevision, buf->data());
}

void TunnelTerminationTcamWriteCmd::writeRowToBuf(const Vorn::FapRevision& fapRevision, U8* buf) const {
  const auto [prefixLen, prefixBits] = getPrefixInfo(entryType_, fapRevision);
  switch (encodingOf(entryType_)) {
    case TcamEncoding::ip4:
      return ip4TcamWriteEntryToBuf(fapRevision, buf, entryType_, ip4Info(), mask_, valid(), prefixLen,
                                    prefixBits);
    case TcamEncoding::gre:
      return greTcamWriteEntryToBuf(fapRevision, buf, greInfo_.localTepIp(), greInfo_.remoteTepIp(),
                                    greInfo_.underlayVrfId(), mask_, valid());
    case TcamEncoding::ip6:
      return ip6TunnelDipTcamBankEntryWriteToBuf(fapRevision, buf, entryType_, ip6Info_, mask_, valid(),
                                                 prefixLen, prefixBits);
    case TcamEncoding::none: ZEL_FAIL("0");
  }
}

void TunnelTerminationTcamWriteCmd::traceEntry() const {
  const TcamEncoding encoding = encodingOf(entryType_);
  if (encoding == TcamEncoding::ip4) {
    const Ip4TcamHwEntryInfo& info = ip4Info();
    ZEL_TRACE(8, " tos: ", info.tos(), ", tosMask: ", info.tosMask(), ", ipProto: ", info.ipProto(),
              ", ipProtoMask: ", info.ipProtoMask(), ", label: ", info.label(), ", mask: ", mask_,
              ", SIP: ", info.srcIp(), ", DIP: ", info.dstIp());
  } else if (encoding == TcamEncoding::gre) {
    ZEL_TRACE(8, " localTepIp: ", greInfo_.localTepIp(), ", remoteTepIp: ", greInfo_.remoteTepIp(),
              ", mask: ", mask_);
  } else if (encoding == TcamEncoding::ip6) {
    ZEL_TRACE(8, " Ip6Prefix: ", ip6Info_.ip6Prefix(), ", mask: ", mask_);
  }
}

TunnelTerminationActionWriteCmd::TunnelTerminationActionWriteCmd(Ptr<Quillix::HwTableBase> table,
                                                                 const Quillix::Fapmask& fapmask,
                                                                 Ptr<const Vorn::Status> status, bool valid,
                                                                 U8 bankId, U32 entryIndex, bool isAction0)
    : TcamWriteCmd(std::move(table), fapmask, std::move(status), valid, bankId, entryIndex),
      isAction0_(isAction0) {
  checkPlace(*this, bankId, entryIndex, valid);
}

bool TunnelTerminationActionWriteCmd::supportPerCoreWrite(ChipType chipType) const {
  return hasTcamPerCore(chipType);
}

void TunnelTerminationActionWriteCmd::checkAction(const Ptr<const FapRevProperties>& shadowProperties) const {
  checkPlace(*this, bankId(), entryIndex(), valid());
  if (!valid() || !isAction0_) return;  // the action word is zero
  forEachEncoding(*this, entryIndex(), Unlaid::ownImages, [&](const Vorn::FapRevision& fapRev, bool written) {
    checkTcamAction(fapRev.chipType(), lifIndex(), vornStatus(), db(),
                    written ? fapRevProperties() : shadowProperties);
  });
}

void TunnelTerminationActionWriteCmd::checkChip(const Vorn::FapRevision& fapRevision) const {
  if (valid() && isAction0_) {
    checkTcamAction(fapRevision.chipType(), lifIndex(), vornStatus(), db(), fapRevProperties());
  }
}

void TunnelTerminationActionWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf,
                                                      const Vorn::FapRevision& fapRevision, U8 coreId) const {
  ZEL_TRACE(8, "TunnelTerminationActionWriteCmd::", __func__, " bank: ", bankId(),
            ", entryIndex: ", entryIndex(), ", valid: ", valid(), ", isAction0: ", isAction0_);
  const ChipType chipType = fapRevision.chipType();
  fillHeader<TcamActionTable>(*this, buf, fapRevision, supportPerCoreWrite(chipType) ? coreId : 0,
                              Opcode::memoryWrite, entryIndex(),
                              swTcamBankToHwActionBankId(chipType, bankId(), isAction0_));
  tcamActionWriteEntryToBuf(fapRevision, buf->data(), lifIndex(), vornStatus(), fapRevProperties(), db(),
                            v6VxlanTunnel(), vxlanTunnelType(), valid(), isAction0_);
}

Ip6VrfSelectionTcamWriteCmd::Ip6VrfSelectionTcamWriteCmd(
    Ptr<Quillix::HwTableBase> table, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
    bool valid, U8 bankId, U32 entryIndex, const Ip6VrfSelectionTcamHwEntryInfo& ip6VrfSelectionInfo,
    bool programSecondBank, bool mask)
    : TcamWriteCmd(std::move(table), fapmask, std::move(status), valid, bankId, entryIndex),
      ip6VrfSelectionInfo_(ip6VrfSelectionInfo),
      programSecondBank_(programSecondBank),
      mask_(mask) {
  checkPlace(*this, bankId, entryIndex, valid);
  forEachEncoding(*this, entryIndex, Unlaid::ownImages, [&](const Vorn::FapRevision& fapRev, bool written) {
    if (valid || written) checkIp6VrfSelectionEntry(fapRev, valid, ip6VrfSelectionInfo);
  });
}

void Ip6VrfSelectionTcamWriteCmd::checkChip(const Vorn::FapRevision& fapRevision) const {
  checkIp6VrfSelectionEntry(fapRevision, valid(), ip6VrfSelectionInfo_);
}

FapMaskTypes Ip6VrfSelectionTcamWriteCmd::fapMaskTypesList() const {
  ZEL_TRACE(8, "Ip6VrfSelectionTcamWriteCmd::", __func__);
  return rowMaskTypes(mask_);
}

void Ip6VrfSelectionTcamWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                                  U8 coreId) const {
  ZEL_TRACE(8, "Ip6VrfSelectionTcamWriteCmd::", __func__, " bank: ", bankId(), ", entryIndex: ", entryIndex(),
            ", valid: ", valid());
  fillHeader<TcamBankTable>(*this, buf, fapRevision, coreId, Opcode::memoryWrite,
                            tcamEntryOffset(fapRevision.chipType(), bankId(), entryIndex(), mask_));
  ip6VrfSelectionTcamWriteEntryToBuf(fapRevision, buf->data(), valid(), programSecondBank_,
                                     ip6VrfSelectionInfo_);
}

Ip6VrfSelectionActionWriteCmd::Ip6VrfSelectionActionWriteCmd(Ptr<Quillix::HwTableBase> table,
                                                             const Quillix::Fapmask& fapmask,
                                                             Ptr<const Vorn::Status> status, bool valid,
                                                             U8 bankId, U32 entryIndex, bool isAction0,
                                                             bool programSecondBank)
    : TcamWriteCmd(std::move(table), fapmask, std::move(status), valid, bankId, entryIndex),
      isAction0_(isAction0),
      programSecondBank_(programSecondBank) {
  checkPlace(*this, bankId, entryIndex, valid);
  forEachEncoding(*this, entryIndex, Unlaid::ownImages,
                  [valid](const Vorn::FapRevision& fapRev, bool written) {
                    if (valid || written) checkIp6VrfSelectionAction(fapRev);
                  });
}

void Ip6VrfSelectionActionWriteCmd::checkChip(const Vorn::FapRevision& fapRevision) const {
  checkIp6VrfSelectionAction(fapRevision);
}

void Ip6VrfSelectionActionWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                                    U8 coreId) const {
  fillHeader<TcamActionTable>(*this, buf, fapRevision, coreId, Opcode::memoryWrite, entryIndex(),
                              swTcamBankToHwActionBankId(fapRevision.chipType(), bankId(), isAction0_));
  ip6VrfSelectionTcamActionWriteEntryToBuf(fapRevision, buf->data(), ip6VrfSelectionActionInfo(),
                                           vornStatus(), fapRevProperties(), valid(), isAction0_,
                                           programSecondBank_);
}

TcamBulkCmd::TcamBulkCmd(Ptr<Quillix::HwTableBase> table, const Quillix::Fapmask& fapmask,
                         Ptr<const Vorn::Status> status, Vorn::FapType fapType, U8 bankId, U32 startIndex,
                         U32 count, U64 dmaAddr)
    : VornSchanCmdlet(fapmask, std::move(status)),
      fapType_(fapType),
      bankId_(bankId),
      startIndex_(startIndex),
      count_(count),
      dmaAddr_(dmaAddr) {
  tableIs(std::move(table));
  setCoreInfo();
  if (!vornStatus()) return;
  for (const Quillix::FapId fap : fapmask& vornStatus()->fapmaskOfType(fapType)) {
    madeFor_ |= majorBit(vornStatus()->fapRevision(fap).major());
  }
}

bool TcamBulkCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  const bool madeForIt = !madeFor_ || (madeFor_ & majorBit(fapRevision.major()));
  if (madeForIt && endEntry() <= tcamBankEntries(fapRevision.chipType())) return true;
  ZEL_TRACE(0, classNameOf(*this), "::", __func__, " bank ", U32{bankId_}, " images ", startIndex_, "+",
            count_, " is not sent to FAP ", fap, " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

void TcamBulkCmd::setCoreInfo() {
  coreInfoIs(fapType_ == Vorn::fapTypeJericho2 ? Vorn::CoreInfo::allCores : Vorn::CoreInfo::core0);
}

void TcamBulkCmd::fillSource(SchanCmdletBuf* buf, U32 imageSize, bool skipOddRows) const {
  buf->dmaDownloadIs({dmaAddr_ + U64{imageSize} * startIndex_, imageSize, count_, skipOddRows});
}

TunnelTerminationTcamBulkCmd::TunnelTerminationTcamBulkCmd(Ptr<Quillix::HwTableBase> table,
                                                           const Quillix::Fapmask& fapmask,
                                                           Ptr<const Vorn::Status> status,
                                                           Vorn::FapType fapType, U8 bankId, U32 startIndex,
                                                           U32 count, U64 dmaAddr)
    : TcamBulkCmd(std::move(table), fapmask, std::move(status), fapType, bankId, startIndex, count, dmaAddr) {
}

// The first generation takes an image for each row, the second one for each entry.
U64 TunnelTerminationTcamBulkCmd::endEntry() const {
  const U64 firstEntry = startIndex() / tcamRowsPerEntry;
  if (fapType() == Vorn::fapTypeJericho2) return firstEntry + count();
  return firstEntry + (U64{count()} + tcamRowsPerEntry - 1) / tcamRowsPerEntry;
}

void TunnelTerminationTcamBulkCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                                   U8 coreId) const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__, " bankId: ", bankId(), " startIndex: ", startIndex(), " count: ", count(),
            " dmaAddr: ", Zel::Hex{dmaAddr()}, " ", this);
  const U32 row =
      tcamEntryOffset(fapRevision.chipType(), bankId(), startIndex() / tcamRowsPerEntry, /*mask=*/false);
  const U32 imageSize = fillHeader<TcamBankTable>(*this, buf, fapRevision, coreId, Opcode::dmaDownload, row);
  fillSource(buf, imageSize, /*skipOddRows=*/fapType() == Vorn::fapTypeJericho2);
}

TunnelTerminationActionBulkCmd::TunnelTerminationActionBulkCmd(
    Ptr<Quillix::HwTableBase> table, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
    Vorn::FapType fapType, U8 bankId, U32 startIndex, U32 count, U64 dmaAddr, bool isAction0)
    : TcamBulkCmd(std::move(table), fapmask, std::move(status), fapType, bankId, startIndex, count, dmaAddr),
      isAction0_(isAction0) {}

void TunnelTerminationActionBulkCmd::fillSchanCmdlet(SchanCmdletBuf* buf,
                                                     const Vorn::FapRevision& fapRevision, U8 coreId) const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__, " bankId: ", bankId(), " startIndex: ", startIndex(), " count: ", count(),
            " dmaAddr: ", Zel::Hex{dmaAddr()});
  const U8 actionBank = swTcamBankToHwActionBankId(fapRevision.chipType(), bankId(), isAction0_);
  const U32 imageSize = fillHeader<TcamActionTable>(*this, buf, fapRevision, coreId, Opcode::dmaDownload,
                                                    startIndex(), actionBank);
  fillSource(buf, imageSize, /*skipOddRows=*/false);
}

}  // namespace Hardware::VornTunnel
