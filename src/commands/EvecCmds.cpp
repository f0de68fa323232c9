#include "commands/EvecCmds.h"

#include "accessors/EvecTable.h"
#include "base/zel/Trace.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

namespace {

constexpr U8 mirrorByVlan = 1;

// What the format and the encapsulation tables both say about the new tags.
template <class Entry>
void setTagSources(Entry& entry, const EvecFormat& format, Vorn::FapType fapType) {
  entry.innerPcpDeiSourceIs(format.hwInnerPcpDeiSrc(fapType));
  entry.outerPcpDeiSourceIs(format.hwOuterPcpDeiSrc(fapType));
  entry.innerTpidIndexIs(format.innerTpidIndex());
  entry.outerTpidIndexIs(format.outerTpidIndex());
  entry.innerVidSourceIs(static_cast<U8>(format.innerVidSrc()));
  entry.outerVidSourceIs(static_cast<U8>(format.outerVidSrc()));
}

// Only the numbers need a look: the sources are enumerations, and every one of them fits.
template <class Table>
bool takesTpids(ChipType chipType, U8 variant, const EvecFormat& format) {
  return Table::fieldTakes(chipType, variant, Field::outerTpidIndex, format.outerTpidIndex()) &&
         Table::fieldTakes(chipType, variant, Field::innerTpidIndex, format.innerTpidIndex());
}

void traceFill(int level, const char* title, const Quillix::SchanCmd& cmd, const SchanCmdletBuf& buf,
               const Vorn::FapRevision& fapRevision, U8 coreId) {
  ZEL_TRACE(level, title, " chipType: ", fapRevision.chipType(), " coreId: ", coreId,
            " fapmask: ", cmd.fapmask(), " address: 0x", Zel::Hex{buf.address()}, " data0: 0x",
            Zel::Hex{buf.words[SchanCmdletBuf::dataWord]});
}

}  // namespace

AradEvecWriteCmd::AradEvecWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                   const Vorn::EvecIndex& index, const EvecValue& value)
    : VornSchanCmdlet(fapmask, std::move(status), Vorn::CoreInfo::allCores), index_(index), value_(value) {}

FapMaskTypes AradEvecWriteCmd::fapMaskTypesList() const {
  return index_.isHwValid(Vorn::fapTypeJericho) ? firstGenerationMaskTypes() : noMaskTypes();
}

bool AradEvecWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  const ChipType chipType = fapRevision.chipType();
  if (EvecValue::holds(chipType, true, value_.evec0()) && EvecValue::holds(chipType, false, value_.evec1()))
      [[likely]]
    return true;
  ZEL_TRACE(0, "AradEvecWriteCmd::", __func__, " ", value_, " is not sent to FAP ", fap, " (", chipType,
            "), which cannot hold it");
  return false;
}

void AradEvecWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                       U8 coreId) const {
  fillHeader<Hardware::EvecTable>(*this, buf, fapRevision, coreId, Opcode::memoryWrite,
                                  index_.hwIndex(fapRevision.fapType()));
  value_.writeToChipFormat(fapRevision.chipType(), buf->data());
  traceFill(8, "AradEvecWriteCmd::fillSchanCmdlet", *this, *buf, fapRevision, coreId);
}

EvecFormatWriteCmd::EvecFormatWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                       U8 index, const EvecFormat& format)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores), index_(index), format_(format) {}

bool EvecFormatWriteCmd::takes(ChipType chipType, U8 index, const EvecFormat& format) {
  return index < EvecFormatTable::entries(chipType, defaultVariant) &&
         takesTpids<EvecFormatTable>(chipType, defaultVariant, format) &&
         EvecFormatTable::fieldTakes(chipType, defaultVariant, Field::tagsToRemove, format.tagsToRemove());
}

bool EvecFormatWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  if (takes(fapRevision.chipType(), index_, format_)) [[likely]]
    return true;
  ZEL_TRACE(0, "EvecFormatWriteCmd::", __func__, " ", format_, " at ", U32{index_}, " is not sent to FAP ",
            fap, " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

void EvecFormatWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                         U8 coreId) const {
  auto entry = beginWrite(buf, fapRevision, coreId, index_);
  setTagSources(entry, format_, fapRevision.fapType());
  entry.tagsToRemoveIs(format_.tagsToRemove());
  traceFill(5, "EvecFormatWriteCmd::fillSchanCmdlet(): ", *this, *buf, fapRevision, coreId);
}

EvecMappingWriteCmd::EvecMappingWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                         const Vorn::EvecIndex& evecMappingIndex, U8 evecFormatIndex)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores),
      evecMappingIndex_(evecMappingIndex),
      evecFormatIndex_(evecFormatIndex) {}

void EvecMappingWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                          U8 coreId) const {
  auto entry = beginWrite(buf, fapRevision, coreId, evecMappingIndex_.hwIndex(fapRevision.fapType()));
  entry.egressVlanEditCommandIs(evecFormatIndex_);
  entry.removeTxTagIs(eveProfileStripped(evecMappingIndex_.eveProfile()));
  entry.vlanMembershipIs(eveProfileVlanMembership(evecMappingIndex_.eveProfile()));
  entry.vlanMirrorIs(mirrorByVlan);
  traceFill(5, "EvecMappingWriteCmd::fillSchanCmdlet(): ", *this, *buf, fapRevision, coreId);
}

EvecEncapWriteCmd::EvecEncapWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                                     Vorn::EveProfile eveProfile, const EvecFormat& format, U8 variant)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores, variant),
      eveProfile_(eveProfile),
      format_(format) {}

bool EvecEncapWriteCmd::takes(ChipType chipType, U8 variant, const EvecFormat& format) {
  return takesTpids<EvecEncapTable>(chipType, variant, format);
}

bool EvecEncapWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  if (takes(fapRevision.chipType(), variant(), format_)) [[likely]]
    return true;
  ZEL_TRACE(0, "EvecEncapWriteCmd::", __func__, " ", format_, " at ", eveProfile_, " is not sent to FAP ",
            fap, " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

void EvecEncapWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                        U8 coreId) const {
  auto entry = beginWrite(buf, fapRevision, coreId, eveProfile_.value());
  setTagSources(entry, format_, fapRevision.fapType());
  entry.vlanTxTagIs(eveProfileStripped(eveProfile_));
  entry.vlanMembershipIs(eveProfileVlanMembership(eveProfile_));
  entry.vlanMirrorIs(mirrorByVlan);
  entry.vlanEditCommandIs(0);
  traceFill(5, "EvecEncapWriteCmd::fillSchanCmdlet(): ", *this, *buf, fapRevision, coreId);
}

}  // namespace Hardware::VornTunnel
