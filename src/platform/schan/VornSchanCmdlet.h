// The base of every write command. A subclass says which chips it suits and fills the message for one core of
// one chip; this class sends it to each FAP of its mask that exists and suits, in ascending order.
#pragma once

#include "platform/chip/FapId.h"
#include "platform/chip/FapTypeList.h"
#include "platform/schan/SchanCmd.h"

namespace Quillix {
struct Route;
}

namespace Hardware::Vorn {

class Status;

class VornSchanCmdlet : public Quillix::SchanCmdBase {
  ZEL_TYPE(VornSchanCmdlet)
  ZEL_INPUT(vornStatus, Ptr<const Status>)
  ZEL_ATTR(coreInfo, CoreInfo, CoreInfo::core0, .silent = true)

  // The revision majors that the command suits; here all of them.
  virtual Ptr<const FapMaskTypeList> fapMaskTypesList() const;
  // Whether the FAP, of a major that the command suits, can take it; here always. A FAP may come up after the
  // command was made.
  virtual bool reaches(Quillix::FapId /*fap*/, const FapRevision& /*fapRevision*/) const { return true; }
  // The words of the message. More are sent if its header asks for more.
  virtual U32 vorn_dwc_write(const FapRevision&) const { return dwc_write(); }
  // Must leave a complete message, whatever the buffer held.
  virtual void fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const FapRevision& fapRevision,
                               U8 coreId) const = 0;
  ZEL_FUNCTIONS(dwc_write, fapMaskTypesList, vorn_dwc_write)

  // The FAPs of the mask that exist, suit the command and can take it.
  Quillix::Fapmask targets() const;
  // For a FAP of the mask, what targets() asks of it, once: its revision if it is a target, else null. The
  // revision lasts until the status changes.
  const FapRevision* targetRevision(Quillix::FapId fap) const;
  void fillCmdletsIntoBuf(Quillix::QuillixCmdRing& ring) const final;

 protected:
  VornSchanCmdlet(const Quillix::Fapmask& fapmask, Ptr<const Status> vornStatus,
                  CoreInfo coreInfo = CoreInfo::core0);

  // Fills the message for the core that `route` names, and adds to the route what else the chip must know.
  virtual void fillCmdlet(Quillix::SchanCmdletBuf* buf, const FapRevision& fapRevision,
                          Quillix::Route& route) const;

 private:
  // The revision of a FAP that the status has, if the command suits it and it can take the command.
  const FapRevision* revisionIfTarget(Quillix::FapId fap, const FapMaskTypeList& types) const;
};

}  // namespace Hardware::Vorn
