// The chip status: which FAPs the system has, and where its ports lie. The host changes it through fapIs,
// fapDel, portIs and portDel, each of which keeps all the collections consistent.
#pragma once

#include <algorithm>
#include <functional>
#include <iterator>
#include <vector>

#include "base/net/IntfId.h"
#include "base/ulo/IdSet.h"
#include "base/zel/Members.h"
#include "platform/chip/FapId.h"
#include "platform/chip/FapTypeList.h"
#include "platform/chip/SwitchLayout.h"

namespace Hardware::Vorn {

class Status : public Pilko::Node {
  ZEL_TYPE(Status)
  ZEL_CONSTRUCTOR(Status);
  ~Status() override;

  // The FAP count: every FAP id is below it. Shadows are sized by it, so removing a FAP never lowers it, and
  // a host that expects more FAPs raises it beforehand.
  ZEL_ATTR(maxFaps, U32, 0)
  // It outlasts the removal of the last FAP.
  ZEL_ATTR(oldestFapInSystem, FapType, fapTypeUnknown)
  ZEL_MAP(fapIdByName, Pilko::String, FapId, .ordered = true)
  ZEL_MAP(fapType, FapId, FapType)
  ZEL_MAP(fapRevision, FapId, FapRevision)
  ZEL_MAP(fapmaskByRevision, FapRevision, Quillix::Fapmask, .ordered = true)
  // The majors present.
  ZEL_MAP(fapRevMajor, FapRevMajor, FapType, .ordered = true)
  // The FAPs present. It changes last, so whoever watches it finds the rest up to date.
  ZEL_ATTR(fapmask, Quillix::Fapmask, Quillix::Fapmask())
  // What local memory is laid out for, which a start sets before it makes any shadow: the layout recorded
  // there, extended for the chips present. Left empty, the layout follows the FAPs present.
  ZEL_ATTR(layout, SwitchLayout, SwitchLayout())

  ZEL_MAP(portMapToIntfId, PortMap, Qenet::IntfId)
  ZEL_MAP(intfIdToSystemPhyPortId, Qenet::IntfId, SystemPhyPortId, .ordered = true)
  ZEL_MAP(intfIdToSystemTcamId, Qenet::IntfId, SystemTcamId)
  ZEL_MAP(portMap, SystemPhyPortId, PortMap)
  ZEL_MAP(coreMap, SystemPhyPortId, CoreMap)

  // Adds a FAP, named "Fap" and its id unless a name is given, or replaces the one with that id. An id that
  // no mask can hold, a revision without a chip type and another FAP's name raise the range error.
  void fapIs(Quillix::FapId fap, const FapRevision& revision);
  void fapIs(Quillix::FapId fap, const FapRevision& revision, const Pilko::String& name);
  // The FAP's ports stay until portDel.
  void fapDel(Quillix::FapId fap);

  // Adds or moves an interface. A system port or a place that another interface holds raises the range error.
  // The TCAM-id map changes last, and only where the TCAM changes, so whoever watches it finds the other port
  // maps up to date.
  void portIs(Qenet::IntfId intfId, SystemPhyPortId systemPort, const PortMap& place);
  void portDel(Qenet::IntfId intfId);

  ZEL_OVERLOAD(fapIs, void(Quillix::FapId, const FapRevision&))
  ZEL_OVERLOAD(fapIs, void(Quillix::FapId, const FapRevision&, const Pilko::String&))
  ZEL_FUNCTIONS(fapDel, portIs, portDel)

  // The FAPs present of one type.
  Quillix::Fapmask fapmaskOfType(FapType type) const {
    if (!changing_ && Zel::valueOf(type) < std::size(ofType_)) [[likely]]
      return ofType_[Zel::valueOf(type)];
    return doFapmaskOfType(type);
  }
  // fapRevision().find(fap) and fapType().find(fap), without the search.
  const FapRevision* revisionOf(FapId fap) const {
    if (changing_ || fap.value() >= Quillix::FapId::count) [[unlikely]]
      return fapRevision_.find(fap);
    const Copy& copy = copies_[fap.value()];
    return copy.revised ? &copy.revision : nullptr;
  }
  const FapType* typeOf(FapId fap) const {
    if (changing_ || fap.value() >= Quillix::FapId::count) [[unlikely]]
      return fapType_.find(fap);
    const Copy& copy = copies_[fap.value()];
    return copy.typed ? &copy.type : nullptr;
  }
  // Rises at every change of what revisionOf and typeOf answer, and reads as 0 while fapIs or fapDel runs:
  // two equal readings other than 0 had the same answers in between.
  U64 copyVersion() const { return changing_ ? 0 : copyVersion_; }

  // The layout set, or else the one of the FAPs present.
  SwitchLayout layoutInForce() const;
  // The FAP type whose layout and numbering the in-LIFs follow: the oldest that the layout serves.
  FapType layoutFapType() const { return layoutInForce().oldest(); }
  // The layout that the FAPs present need, whatever is set.
  SwitchLayout layoutOfFapsPresent() const;
  // The switch's FAP count: the layout's, which a FAP out at a start does not lower, or maxFaps where a FAP
  // of a higher id has come up since.
  U32 fapCount() const { return std::max(layout().maxFaps(), maxFaps()); }

 private:
  // Every write asks after its FAP: the collections that fapIs and fapDel change are read from copies
  // indexed by FAP, which they renew once they are done. While either runs, what its handlers read comes
  // from the collections themselves. A write of a collection itself, as by name, renews them at once.
  class Change;
  class Follower;
  // A FAP's entries, side by side.
  struct Copy {
    FapRevision revision;
    FapType type = fapTypeUnknown;
    bool revised = false;
    bool typed = false;
  };
  void doCopy();
  // fapmaskOfType from the collections themselves.
  Quillix::Fapmask doFapmaskOfType(FapType type) const;

  void doUpdateMajors();
  // All but the TCAM id.
  void doForgetPlace(Qenet::IntfId intfId);

  U32 changing_ = 0;
  Quillix::Fapmask ofType_[Zel::valueOf(fapTypeJ3) + 1];
  Copy copies_[Quillix::FapId::count];
  U64 copyVersion_ = 1;
  Ptr<Follower> follower_;  // the first to hear each write
};
ZEL_FACTORY(statusFactory, Status)

// The types present. A status without FAPs ends the process.
Ptr<FapTypeList> supportedFapTypes(const Ptr<const Status>& status);

// The majors present of one type, or of all types for fapTypeUnknown, in descending order.
std::vector<FapRevMajor> supportedFapRevMajors(const Ptr<const Status>& status, FapType type);

// The least and the greatest `valueOf` of those majors. If there is none the process ends.
using FapRevMajorFunction = std::function<U32(FapRevMajor)>;
U32 minForFapRevMajors(const Ptr<const Status>& status, FapType type, const FapRevMajorFunction& valueOf);
U32 maxForFapRevMajors(const Ptr<const Status>& status, FapType type, const FapRevMajorFunction& valueOf);

using TcamIdSet = Ulo::IdSet;

// One id for each core of each FAP of the mask that is present.
TcamIdSet getAllValidTcamIds(const Ptr<const Status>& status, const Quillix::Fapmask& fapmask);

// Answers for a FAP that has left, too, so that its requests can be withdrawn. Null for an id of no FAP.
FapId systemTcamIdToFapId(const Ptr<const Status>& status, SystemTcamId tcamId);

struct PortMapUtils {
  // Core 0 for a port that no interface uses.
  static LocalCoreId localCoreIdForFapPortId(const Ptr<const Status>& status, FapId fap, FapPortId port);
};

}  // namespace Hardware::Vorn
