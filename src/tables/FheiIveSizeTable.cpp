/*
 * Packs the header sizes of the IVECs, two bits each, into one 256-bit register image. writeEntry
 * and download both send the image that serializeFheiIvecSize builds from the shared size entries,
 * the first to all FAPs and the second to those of its mask.
 */
#include "tables/FheiIveSizeTable.h"

#include "base/zel/Trace.h"
#include "commands/RegisterCmds.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {

using Quillix::Fapmask, Quillix::SchanCmds;

FheiIveSizeTable::FheiIveSizeTable(Pilko::String name, Ptr<const Vorn::Status> status,
                                   Ptr<const FapRevProperties> fapRevProperties,
                                   Ptr<FheiIveSizeRegEntries> fheiIveSizeRegEntries)
    : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
      fheiIveSizeRegEntries_(std::move(fheiIveSizeRegEntries)) {}

U16 FheiIveSizeTable::numIvecs() const {
  // One count serves the whole system: beside an older FAP, a Jericho2 too gets an image filled
  // only up to the first-generation limit.
  return vornStatus()->oldestFapInSystem() == Vorn::fapTypeJericho2 ? Vorn::IvecIndex::null
                                                                    : Vorn::IvecIndex::firstGenerationLimit;
}

// Sizes are not masked: one that is too wide spills into the bits of the next indices.
Raw256 FheiIveSizeTable::serializeFheiIvecSize() const {
  constexpr int sizeBits = 2;
  Raw256 image;
  for (int index = 0; index < numIvecs(); ++index) {
    const U8* size = fheiIveSizeRegEntries_->fheiIveSize().find(index);
    ZEL_SASSERT_AS(size, "fheiIveSizeRegEntries()->fheiIveSizeHas( ivecIndex )",
                   "IvecSm must define the FHEI IVEC header size for every IVEC");
    // With 32-bit words, index 17 starts at bit 34, which is word 1 with a shift of 2.
    const int word = index * sizeBits / AsicUtils::wordBits;
    const U64 shifted = U64{*size} << (index * sizeBits % AsicUtils::wordBits);
    image.words[word] |= static_cast<U32>(shifted);
    // A two-bit size never crosses a word, so only one that is too wide reaches the next. In the
    // last word there is no next, and the excess is dropped.
    if (word + 1 < Raw256::wordCount) {
      image.words[word + 1] |= static_cast<U32>(shifted >> AsicUtils::wordBits);
    }
  }
  return image;
}

Ptr<SchanCmds> FheiIveSizeTable::writeEntry(Vorn::IvecIndex ivecIndex, U8 size) {
  // The size is stored first because the image is built from the entries; the other way round, the
  // write would carry the old size.
  fheiIveSizeRegEntries_->fheiIveSizeIs(ivecIndex, size);
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  batch->cmdEnq(fheiIveSizeWriteCmdFactory(Fapmask::allFaps(), vornStatus(), serializeFheiIvecSize()));
  return batch;
}

Ptr<SchanCmds> FheiIveSizeTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  // Returning here comes before the image is built, so an unsupported mask does not require every
  // size to be defined.
  if (!tableSupportedOnFapmask(fapmask)) return batch;

  batch->cmdEnq(fheiIveSizeWriteCmdFactory(fapmask, vornStatus(), serializeFheiIvecSize()));
  ZEL_TRACE(0, "FheiIveSizeTable::", __func__, " Enqueued ", batch->cmdCount(),
            " cmds for fapType=", chipName);
  return batch;
}

}  // namespace Hardware::VornTunnel
