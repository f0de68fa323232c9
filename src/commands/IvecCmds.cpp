#include "commands/IvecCmds.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {

namespace {

// Of each table Jericho2 has one copy more than the first generation.
constexpr U8 lastIvecVariant = 2;
constexpr U8 lastIvectVariant = 1;

// Where the header word holds the low bits of the destination block.
constexpr unsigned dstBlkOffset = 19;
constexpr unsigned dstBlkBits = 7;

// What a host may make by name: the copies that some chip has.
void checkVariant(U8 variant, U8 lastVariant) {
  if (variant > lastVariant) {
    Zel::raise<Zel::RangeError>("variant ", U32{variant}, " > ", U32{lastVariant}, " not allowed");
  }
}

const FapMaskTypes& maskTypesFor(U8 variant, U8 lastVariant, bool firstGenerationHasIndex) {
  ZEL_SASSERT_AS(variant <= lastVariant, "false", "Unsupported variant: ", variant);
  return variant < lastVariant && firstGenerationHasIndex ? bothGenerationsMaskTypes()
                                                          : secondGenerationMaskTypes();
}

}  // namespace

IvecWriteCmd::IvecWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                           Vorn::IvecIndex ivecIndex, const Vorn::IvecFormat& ivecFormat, U8 variant)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores, variant),
      ivecIndex_(ivecIndex),
      ivecFormat_(ivecFormat) {
  checkVariant(variant, lastIvecVariant);
}

FapMaskTypes IvecWriteCmd::fapMaskTypesList() const {
  return maskTypesFor(variant(), lastIvecVariant, ivecIndex_ < Vorn::IvecIndex::firstGenerationLimit);
}

// Only the numbers need a look: the sources are enumerations, and every one of them fits.
bool IvecWriteCmd::takes(ChipType chipType, const Vorn::IvecFormat& ivecFormat) {
  const auto holds = [&](Field field, U8 value) {
    return Hardware::IvecTable::fieldTakes(chipType, defaultVariant, field, value);
  };
  // 0 fits any field there is.
  const bool keepsTpidProfile = holds(Field::tpidProfile, 0);
  return (!keepsTpidProfile || holds(Field::tpidProfile, ivecFormat.tpidProfile())) &&
         holds(Field::outerTpidIndex, ivecFormat.outerTpidIndex()) &&
         holds(Field::innerTpidIndex, ivecFormat.innerTpidIndex()) &&
         holds(Field::tagsToRemove, ivecFormat.tagsToRemove());
}

bool IvecWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  if (takes(fapRevision.chipType(), ivecFormat_)) [[likely]]
    return true;
  ZEL_TRACE(0, "IvecWriteCmd::", __func__, " ", ivecFormat_, " at ", ivecIndex_, " is not sent to FAP ", fap,
            " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

void IvecWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                   U8 coreId) const {
  auto entry = beginWrite(buf, fapRevision, coreId, ivecIndex_.value());
  if (entry.isTpidProfileValid()) entry.tpidProfileIs(ivecFormat_.tpidProfile());
  entry.outerTpidIndexIs(ivecFormat_.outerTpidIndex());
  entry.outerVidSrcIs(static_cast<U8>(ivecFormat_.outerVidSrc()));
  entry.outerPcpDeiSrcIs(static_cast<U8>(ivecFormat_.outerPcpDeiSrc()));
  entry.innerTpidIndexIs(ivecFormat_.innerTpidIndex());
  entry.innerVidSrcIs(static_cast<U8>(ivecFormat_.innerVidSrc()));
  entry.innerPcpDeiSrcIs(static_cast<U8>(ivecFormat_.innerPcpDeiSrc()));
  entry.tagsToRemoveIs(ivecFormat_.tagsToRemove());
  ZEL_TRACE(5, "IvecWriteCmd::", __func__, " ivecIndex=", ivecIndex_, ", ivecFormat=", ivecFormat_,
            " chipType: ", fapRevision.chipType(), " coreId: ", coreId, " variant: ", variant());
}

IvectWriteCmd::IvectWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                             const IvectIndex& ivectIndex, Vorn::IvecIndex ivecIndex,
                             const IvectWriteCmdData& ivectData, U8 variant)
    : EntryWriteCmd(fapmask, std::move(status), Vorn::CoreInfo::allCores, variant),
      ivectIndex_(ivectIndex),
      ivecIndex_(ivecIndex),
      ivectData_(ivectData) {
  checkVariant(variant, lastIvectVariant);
}

FapMaskTypes IvectWriteCmd::fapMaskTypesList() const {
  return maskTypesFor(variant(), lastIvectVariant, ivectIndex_.isHwValid(Vorn::fapTypeJericho));
}

bool IvectWriteCmd::takes(ChipType chipType, const IvectIndex& ivectIndex, Vorn::IvecIndex ivecIndex) {
  if (!Hardware::IvectTable::chipTypeVariantValid(chipType, defaultVariant)) return true;
  const Vorn::FapType fapType = chipTypeToFapType(chipType);
  if (!ivectIndex.isHwValid(fapType)) return fapType == Vorn::fapTypeJericho;
  const auto field = static_cast<Field>(ivectIndex.hwField(fapType));
  return Hardware::IvectTable::fieldTakes(chipType, defaultVariant, field, ivecIndex.value());
}

// As the fill writes them: those of the row's other entries that are not null and that the chip has.
bool IvectWriteCmd::takesRow(ChipType chipType) const {
  return std::ranges::all_of(ivectData_.entryIvecs(), [&](const auto& entry) {
    const auto& [position, ivec] = entry;
    const auto field = static_cast<Field>(fieldId(Field::ivec0) + position);
    return ivec == Vorn::IvecIndex::null ||
           !Hardware::IvectTable::fieldTakes(chipType, defaultVariant, field, 0) ||
           Hardware::IvectTable::fieldTakes(chipType, defaultVariant, field, ivec);
  });
}

bool IvectWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  if (takes(fapRevision.chipType(), ivectIndex_, ivecIndex_) && takesRow(fapRevision.chipType())) [[likely]]
    return true;
  ZEL_TRACE(0, "IvectWriteCmd::", __func__, " ", ivecIndex_, " at ", ivectIndex_, " is not sent to FAP ", fap,
            " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

void IvectWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                    U8 coreId) const {
  const Vorn::FapType fapType = fapRevision.fapType();
  const U32 row = ivectIndex_.hwIndex(fapType);
  auto entry = beginWrite(buf, fapRevision, coreId, row);
  for (const auto& [position, ivec] : ivectData_.entryIvecs()) {
    const U32 field = fieldId(Field::ivec0) + position;
    if (ivec != Vorn::IvecIndex::null && entry.fieldWidth(field) != 0) entry.setField64(field, ivec);
  }
  // Last, so that it wins over what the row's data holds for the same position.
  entry.setField64(ivectIndex_.hwField(fapType), ivecIndex_.value());
  ZEL_TRACE(5, "IvectWriteCmd::", __func__, " Table index=", row, ", ivecIndex=", ivecIndex_,
            ", dstBlk=", Pilko::bitsOf(buf->words[SchanCmdletBuf::headerWord], dstBlkOffset, dstBlkBits),
            ", addr=", buf->address(), " chipType: ", fapRevision.chipType(), " coreId: ", coreId);
}

}  // namespace Hardware::VornTunnel
