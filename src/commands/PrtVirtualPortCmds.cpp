#include "commands/PrtVirtualPortCmds.h"

#include "base/zel/Trace.h"
#include "commands/TcamBits.h"

ZEL_SOURCE("SchanCmdTypes")
ZEL_TRACE_FACILITY("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

constexpr U32 wholeKeyHalf = 0x1ffff;
constexpr U8 lowHalfValid = 1;
constexpr U8 highHalfValid = 2;

// Leaves out, with a trace, a FAP whose chip lacks the core that the command was made for, which the fill
// addresses.
template <class Accessor>
bool reachesCore(const EntryWriteCmd<Accessor>& cmd, std::string_view name, U16 entryIndex,
                 Vorn::SystemPhyPortId sspa, Quillix::FapId fap, const Vorn::FapRevision& fapRevision) {
  const Vorn::CoreInfo core = cmd.coreInfo();
  if (core == Vorn::CoreInfo::allCores ||
      Accessor::hasIdentifier(fapRevision.chipType(), cmd.variant(), Zel::valueOf(core))) [[likely]]
    return true;
  ZEL_TRACE(0, name, "::reaches entry ", entryIndex, " of system port ", sspa, " on ", core,
            " is not sent to FAP ", fap, " (", fapRevision.chipType(), "), which cannot hold it");
  return false;
}

}  // namespace

PrtVirtualPortTcamKeyWriteCmd::PrtVirtualPortTcamKeyWriteCmd(const Quillix::Fapmask& fapmask,
                                                             Ptr<const Vorn::Status> status, U16 entryIndex,
                                                             Vorn::SystemPhyPortId sspa)
    : EntryWriteCmd(fapmask, std::move(status)), entryIndex_(entryIndex), sspa_(sspa) {}

bool PrtVirtualPortTcamKeyWriteCmd::reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const {
  return reachesCore(*this, "PrtVirtualPortTcamKeyWriteCmd", entryIndex_, sspa_, fap, fapRevision);
}

void PrtVirtualPortTcamKeyWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                                                    U8 coreId) const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  auto row = beginWrite(buf, fapRevision, coreId, entryIndex_);
  row.prtcamTcamCpuCmdWrIs(true);
  if (sspa_ == Vorn::SystemPhyPortId::null()) return;  // no half valid
  const U32 mask = tcamMaskEncodingForFapRev(fapRevision, sspa_.value(), wholeKeyHalf);
  if (entryIndex_ % 2 == 0) {
    row.prtKbrInfoHalfLsbIs(sspa_.value());
    row.prtKbrInfoHalfLsbMaskIs(mask);
    row.prtcamTcamCpuCmdValidsIs(lowHalfValid);
  } else {
    row.prtKbrInfoHalfMsbIs(sspa_.value());
    row.prtKbrInfoHalfMsbMaskIs(mask);
    row.prtcamTcamCpuCmdValidsIs(highHalfValid);
  }
  ZEL_TRACE(5, "PrtVirtualPortTcamKeyWriteCmd::", __func__, "(): sspa: ", sspa_);
}

PrtVirtualPortTcamActionWriteCmd::PrtVirtualPortTcamActionWriteCmd(const Quillix::Fapmask& fapmask,
                                                                   Ptr<const Vorn::Status> status,
                                                                   U16 entryIndex, Vorn::SystemPhyPortId sspa,
                                                                   Vorn::FapPortId fapPortId)
    : EntryWriteCmd(fapmask, std::move(status)),
      entryIndex_(entryIndex),
      sspa_(sspa),
      fapPortId_(fapPortId) {}

bool PrtVirtualPortTcamActionWriteCmd::reaches(Quillix::FapId fap,
                                               const Vorn::FapRevision& fapRevision) const {
  return reachesCore(*this, "PrtVirtualPortTcamActionWriteCmd", entryIndex_, sspa_, fap, fapRevision);
}

void PrtVirtualPortTcamActionWriteCmd::fillSchanCmdlet(SchanCmdletBuf* buf,
                                                       const Vorn::FapRevision& fapRevision,
                                                       U8 coreId) const {
  ZEL_TRACE(8, __PRETTY_FUNCTION__);
  auto action = beginWrite(buf, fapRevision, coreId, entryIndex_);
  if (sspa_ == Vorn::SystemPhyPortId::null()) return;
  action.inPpPortIs(static_cast<U16>(fapPortId_.value()));
  action.srcSysPortIs(sspa_.value());
  ZEL_TRACE(5, "PrtVirtualPortTcamActionWriteCmd::", __func__, "(): sspa: ", sspa_,
            " fapPortId: ", fapPortId_);
}

}  // namespace Hardware::VornTunnel
