/*
 * Chooses the FAPs that a write command goes to and builds its messages directly in the command
 * ring. The mask is first cut down to the FAPs that the chip status has; then the type of each
 * FAP's major and reaches() decide. This choice is made anew whenever the ring is filled, so it
 * follows the status of that moment. Each chosen core then gets a message of its own.
 */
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
  // Built at the first call and then shared by the commands that do not override this method.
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
  // An override may build a new list at each call, as PreparedWriteCmd does, so it is fetched once
  // for the whole loop.
  const Ptr<const FapMaskTypeList> types = fapMaskTypesList();
  for (const Quillix::FapId fap : faps) {
    if (!revisionIfTarget(fap, *types)) faps.fapIdIs(fap, false);
  }
  return faps;
}

[[gnu::hot]] const FapRevision* VornSchanCmdlet::targetRevision(Quillix::FapId fap) const {
  ZEL_SASSERT(vornStatus_, typeData().name, " has no chip status");
  if (!fapmask().fapId(fap) || !vornStatus_->fapmask().fapId(fap)) return nullptr;
  return revisionIfTarget(fap, *fapMaskTypesList());
}

// A FAP that is leaving may have lost its revision while it is still present: it is asked about as one of
// no known major.
const FapRevision* VornSchanCmdlet::revisionIfTarget(Quillix::FapId fap, const FapMaskTypeList& types) const {
  // Static, because its address may be returned to the caller.
  static constexpr FapRevision unknown;
  const FapRevision* known = vornStatus_->revisionOf(fap);
  const FapRevision& revision = known ? *known : unknown;
  // The type is tested first, so reaches() is asked only about a FAP whose major suits.
  if (!types.maskType(fapRevMajorToFapMaskType(revision.major())) || !reaches(fap, revision)) return nullptr;
  return &revision;
}

void VornSchanCmdlet::fillCmdletsIntoBuf(Quillix::QuillixCmdRing& ring) const {
  for (const Quillix::FapId fap : targets()) {
    const FapRevision revision = vornStatus_->fapRevision(fap);
    const bool everyCore = coreInfo() == CoreInfo::allCores;
    // With allCores and a core count of 2 the loop visits cores 0 and 1; a core info of value 1
    // gives the range 1 to 2, so core 1 alone.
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
      // Set after fillCmdlet(), so a word count that an override put into the route does not last.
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
