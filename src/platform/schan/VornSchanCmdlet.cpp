#include "platform/schan/VornSchanCmdlet.h"

#include "platform/chip/Status.h"
#include "platform/schan/QuillixCmdRing.h"

namespace Hardware::Vorn {

using Quillix::SchanCmdletBuf;

VornSchanCmdlet::VornSchanCmdlet(const Quillix::Fapmask& fapmask, Ptr<const Status> vornStatus,
                                 CoreInfo coreInfo)
    : SchanCmdBase(fapmask), vornStatus_(std::move(vornStatus)) {
  coreInfoIs(coreInfo);
}

Ptr<const FapMaskTypeList> VornSchanCmdlet::fapMaskTypesList() const {
  static const Ptr<const FapMaskTypeList> all = [] {
    auto list = fapMaskTypeListFactory();
    for (U32 type = Zel::valueOf(maskTypeBcm88375); type <= Zel::valueOf(maskTypeBcm88870); ++type) {
      list->maskTypeIs(FapMaskType{type}, true);
    }
    list->maskTypeIs(maskTypeLegacy, true);
    return list;
  }();
  return all;
}

[[gnu::hot]] Quillix::Fapmask VornSchanCmdlet::targets() const {
  ZEL_SASSERT(vornStatus_, typeData().name, " has no chip status");
  Quillix::Fapmask faps = fapmask() & vornStatus_->fapmask();
  if (!faps) return faps;
  const Ptr<const FapMaskTypeList> types = fapMaskTypesList();
  for (const Quillix::FapId fap : faps) {
    const FapRevision revision = vornStatus_->fapRevision(fap);
    if (!types->maskType(fapRevMajorToFapMaskType(revision.major())) || !reaches(fap, revision)) {
      faps.fapIdIs(fap, false);
    }
  }
  return faps;
}

void VornSchanCmdlet::fillCmdletsIntoBuf(Quillix::QuillixCmdRing& ring) const {
  for (const Quillix::FapId fap : targets()) {
    const FapRevision revision = vornStatus_->fapRevision(fap);
    const bool everyCore = coreInfo() == CoreInfo::allCores;
    const U8 firstCore = everyCore ? 0 : Zel::valueOf(coreInfo());
    const U8 endCore = everyCore ? revision.coreCount() : firstCore + 1;
    for (U8 core = firstCore; core < endCore; ++core) {
      Quillix::Route route{.fap = fap.value(), .core = core};
      SchanCmdletBuf* buf = ring.tailSlot();
      fillCmdlet(buf, revision, route);
      // A fixed word count is that of the first generation, and some headers give no length at all.
      const U32 words = std::max<U32>(vorn_dwc_write(revision),
                                      SchanCmdletBuf::dataWord + buf->header().dataLen / sizeof(U32));
      ZEL_ASSERT(words <= SchanCmdletBuf::wordCount);
      route.wordCount = static_cast<U8>(words);
      ring.push(route);
    }
  }
}

void VornSchanCmdlet::fillCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision,
                                 Quillix::Route& route) const {
  fillSchanCmdlet(buf, fapRevision, route.core);
}

}  // namespace Hardware::Vorn
