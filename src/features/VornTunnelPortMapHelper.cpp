/*
 * Carries the coming and going of FAPs from the port map to the reactors that act on it. One
 * helper fans callbacks out to further helpers. The other compares its two port data, calls the
 * handlers of its FAP helpers on a difference and only then shares the new active mask. Reactors
 * that follow the chips have the same handlers called when the chip status changes, limited to
 * active FAPs.
 */
#include "features/VornTunnelPortMapHelper.h"

#include <typeinfo>

#include "base/zel/Errors.h"
#include "base/zel/Trace.h"

ZEL_TRACE_FACILITY("VornTunnelPortMapHelper")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;

namespace {

// Whether a callback passed to `from` reaches `to`.
bool reaches(const Vorn::VornPortMapHelper& from, const Vorn::VornPortMapHelper& to) {
  // Say A holds B, and B is asked to take A. A is not B, but its queue leads to B, so the answer
  // is true and A is refused. Refusing such loops is also what lets this recursion end.
  if (&from == &to) return true;
  const auto* fanOut = dynamic_cast<const VornTunnelPortMapHelper*>(&from);
  if (!fanOut) return false;
  for (const auto& next : fanOut->portMapHelper()) {
    if (reaches(*next, to)) return true;
  }
  return false;
}

}  // namespace

void VornTunnelFapHelper::followChips(const Vorn::Status& vornStatus) {
  // Taken before the watch, so that FAPs known already do not count as learnt at the first change.
  chips_ = vornStatus.fapmask();
  watch(vornStatus.fapmaskAttr(), [this, &vornStatus, function = __func__] {
    // With FAPs 0 and 1 before, 1 and 2 now and all three active, 0 is deleted and then 2 is
    // added. An inactive FAP is passed over, as its turn comes when the port map reports it.
    const Fapmask before = std::exchange(chips_, vornStatus.fapmask());
    if (const Fapmask lost = (before - chips_) & activeFapmask()) {
      ZEL_TRACE(8, "VornTunnelFapHelper::", function, " the chip status has lost the active FAPs ", lost);
      handleFapmaskDelete(lost);
    }
    if (const Fapmask learnt = (chips_ - before) & activeFapmask()) {
      ZEL_TRACE(8, "VornTunnelFapHelper::", function, " the chip status has learnt the active FAPs ", learnt);
      handleFapmaskAdd(learnt);
    }
  });
}

VornTunnelFapPortMapHelper::VornTunnelFapPortMapHelper(Ptr<Vorn::FapPortData> fapPortData,
                                                       Ptr<Vorn::FapPortData> changedFapPortData)
    : VornPortMapHelper(std::move(fapPortData), std::move(changedFapPortData)) {
  if (!this->fapPortData() || !this->changedFapPortData()) {
    Zel::raise<Zel::NullArgumentError>("VornTunnelFapPortMapHelper needs fapPortData and changedFapPortData");
  }
}

void VornTunnelFapPortMapHelper::registerHelper(const Ptr<VornTunnelFapHelper>& helper) {
  const VornTunnelFapHelper* handlers = helper.get();
  // The base handlers fail when called, so an object of exactly that type would break at the first
  // FAP change. Null is tested first, since typeid throws on a dereferenced null pointer.
  if (!handlers || typeid(*handlers) == typeid(VornTunnelFapHelper)) {
    ZEL_TRACE(0, "VornTunnelFapPortMapHelper::", __func__, " refused ",
              helper ? "a bare helper" : "no helper");
    return;
  }
  fapHelperEnq(helper);
}

void VornTunnelPortMapHelper::registerHelper(const Ptr<Vorn::VornPortMapHelper>& helper) {
  if (!helper || reaches(*helper, *this)) {
    ZEL_TRACE(0, "VornTunnelPortMapHelper::", __func__, " refused ",
              helper ? "a helper that leads back here" : "no helper");
    return;
  }
  portMapHelperEnq(helper);
}

void VornTunnelFapPortMapHelper::doOnFapChange(Vorn::FapId fapId) {
  ZEL_TRACE(8, "VornTunnelFapPortMapHelper::", __func__, "( ", fapId, " )");
  if (fapId > Vorn::FapId::max()) return;
  Fapmask active = activeFapmask();
  const Fapmask fap{fapId.toQuillix()};
  const bool present = fapPortData()->fapHas(fapId);
  const bool wasPresent = changedFapPortData()->fapHas(fapId);
  // With FAP 0 active and FAP 1 only in fapPortData, the handlers get 1 while their mask is still
  // 0, and then 0 and 1 are shared. A FAP in both port data, or in neither, calls no handler.
  if (present && !wasPresent) {
    active |= fap;
    for (const auto& helper : fapHelper()) helper->handleFapmaskAdd(fap);
  } else if (wasPresent && !present) {
    active -= fap;
    for (const auto& helper : fapHelper()) helper->handleFapmaskDelete(fap);
  }
  doShareFapmask(active);
}

void VornTunnelFapPortMapHelper::doOnInitDone() {
  ZEL_TRACE(8, "VornTunnelFapPortMapHelper::", __func__);
  Fapmask present;
  for (const auto& [fapId, ports] : fapPortData()->fap()) {
    if (fapId > Vorn::FapId::max()) continue;
    present.fapIdIs(fapId.toQuillix(), true);
    doOnFapChange(fapId);
  }
  // Replaces the mask instead of adding to it. A FAP in both port data, for which no handler ran,
  // becomes active here.
  doShareFapmask(present);
}

void VornTunnelFapPortMapHelper::doShareFapmask(const Fapmask& fapmask) {
  activeFapmaskIs(fapmask);
  for (const auto& helper : fapHelper()) helper->activeFapmaskIs(fapmask);
}

void VornTunnelPortMapHelper::doOnFapChange(Vorn::FapId fapId) {
  for (const auto& helper : portMapHelper()) helper->doOnFapChange(fapId);
}

void VornTunnelPortMapHelper::doOnFapPortChange(Vorn::FapId fapId, Qenet::IntfId intfId) {
  for (const auto& helper : portMapHelper()) helper->doOnFapPortChange(fapId, intfId);
}

void VornTunnelPortMapHelper::doOnPortMapChange(bool flag) {
  for (const auto& helper : portMapHelper()) helper->doOnPortMapChange(flag);
}

void VornTunnelPortMapHelper::doOnInitDone() {
  for (const auto& helper : portMapHelper()) helper->doOnInitDone();
}

}  // namespace Hardware::VornTunnel
