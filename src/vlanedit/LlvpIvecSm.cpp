/*
 * The constructor admits only the request set of vtAppVttLlvp and then runs handleInitialized,
 * which walks the two key sets of the format catalogue and enters each format into that request
 * set.
 */
#include "vlanedit/LlvpIvecSm.h"

#include "base/zel/Trace.h"

ZEL_SOURCE("LlvpIvecSm")
ZEL_TRACE_FACILITY("LlvpIvecSm")

namespace Hardware::VornTunnel {

LlvpIvecSm::LlvpIvecSm(Ptr<IvecDirectAppRequestSet> ivecDirectRequestSet)
    : ivecDirectRequestSet_(std::move(ivecDirectRequestSet)) {
  // The parameter has been moved from by now, so the check and its message read the member.
  if (ivecDirectRequestSet_->app() != Vorn::vtAppVttLlvp) {
    Zel::raise<Zel::RangeError>("LlvpIvecSm takes the request set of vtAppVttLlvp, not that of ",
                                ivecDirectRequestSet_->app());
  }
  // Comes after the check, so a rejected set receives no request.
  handleInitialized();
}

void LlvpIvecSm::handleInitialized() {
  ZEL_TRACE(0, __func__);
  IvecDirectAppRequestSet& requests = *ivecDirectRequestSet_;
  ZEL_SASSERT_AS(requests.app() == Vorn::vtAppVttLlvp,
                 "ivecDirectRequestSet()->app() == Hardware::Vorn::vtAppVttLlvp()",
                 "Invalid VtAppId for LlvpIvecSm, should be vtAppVttLlvp");
  const Ptr<const Vorn::LlvpIvecFormats> catalogue = llvpIvecFormatsIs();
  for (const auto& [format, packets] : catalogue->ivecFormatKeySetDefault()) requests.ivecFormatIs(format);
  for (const auto& [format, packets] : catalogue->ivecFormatKeySetTagPopPush()) requests.ivecFormatIs(format);
}

}  // namespace Hardware::VornTunnel
