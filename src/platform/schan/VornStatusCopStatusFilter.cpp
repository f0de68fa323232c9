/*
 * Rebuilds the filtered status from nothing whenever the FAPs that are up or the FAPs of the chip
 * status change. A FAP must be in both to appear, so the order in which the two sources learn of
 * it does not matter.
 */
#include "platform/schan/VornStatusCopStatusFilter.h"

#include "platform/chip/Status.h"

namespace Hardware::Vorn {

VornStatusCopStatusFilter::VornStatusCopStatusFilter(Ptr<const Quillix::CoprocessorStatus> coprocessorStatus,
                                                     Ptr<const Status> vornStatus,
                                                     Ptr<Quillix::CoprocessorStatus> filteredStatus)
    : coprocessorStatus_(std::move(coprocessorStatus)),
      vornStatus_(std::move(vornStatus)),
      filteredStatus_(std::move(filteredStatus)) {
  watch(coprocessorStatus_->fapsUpAttr(), &VornStatusCopStatusFilter::filter);
  watch(vornStatus_->fapmaskAttr(), &VornStatusCopStatusFilter::filter);
  // The watches report changes; this call takes in what is already there.
  filter();
}

void VornStatusCopStatusFilter::filter() {
  const Quillix::Fapmask up = coprocessorStatus_->fapsUp() & vornStatus_->fapmask();
  // The loop only adds FAPs to their types, so one that has left or changed its type must be
  // cleared first.
  filteredStatus_->fapsOfTypeDelAll();
  for (const Quillix::FapId fap : up) {
    const FapType type = vornStatus_->fapType(fap);
    filteredStatus_->fapsOfTypeIs(type, filteredStatus_->fapsOfType(type) | Quillix::Fapmask{fap});
  }
  // Set last, when the types of these FAPs are already in place.
  filteredStatus_->fapsUpIs(up);
}

}  // namespace Hardware::Vorn
