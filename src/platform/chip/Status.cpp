#include "platform/chip/Status.h"

#include <algorithm>

namespace Hardware::Vorn {
namespace {

std::pair<U32, U32> rangeOverMajors(const Ptr<const Status>& status, FapType type,
                                    const FapRevMajorFunction& valueOf) {
  const std::vector<FapRevMajor> majors = supportedFapRevMajors(status, type);
  ZEL_SASSERT(!majors.empty(), "The system has no FAP of ", type);
  std::pair<U32, U32> range{std::numeric_limits<U32>::max(), 0};
  for (const FapRevMajor major : majors) {
    const U32 value = valueOf(major);
    range = {std::min(range.first, value), std::max(range.second, value)};
  }
  return range;
}

}  // namespace

class Status::Change {
 public:
  explicit Change(Status& status) : status_(status) { ++status_.changing_; }
  Change(const Change&) = delete;
  Change& operator=(const Change&) = delete;
  // Whether the change was made whole or a handler refused it, the copies follow what the collections hold.
  ~Change() {
    if (--status_.changing_ == 0) status_.doCopy();
  }

 private:
  Status& status_;
};

// It hears the collections before any other reactor, so that none finds the copies behind them.
class Status::Follower : public Zel::Reactor {
 public:
  explicit Follower(Status& status) : status_(status) {
    watch(status.fapType(), &Follower::handleFap);
    watch(status.fapRevision(), &Follower::handleFap);
    watch(status.fapmaskByRevision(), &Follower::handleRevision);
  }

 private:
  void handleFap(FapId) { renew(); }
  void handleRevision(const FapRevision&) { renew(); }
  void renew() {
    if (!status_.changing_) status_.doCopy();
  }

  Status& status_;
};

Status::Status() : follower_(Zel::create<Follower>(*this)) {}

Status::~Status() = default;

void Status::doCopy() {
  ++copyVersion_;
  std::ranges::fill(copies_, Copy());
  // A host may write an id that no FAP has, which the answers then find by search.
  for (const auto& [fap, revision] : fapRevision()) {
    if (fap.value() >= std::size(copies_)) continue;
    copies_[fap.value()].revision = revision;
    copies_[fap.value()].revised = true;
  }
  for (const auto& [fap, type] : fapType()) {
    if (fap.value() >= std::size(copies_)) continue;
    copies_[fap.value()].type = type;
    copies_[fap.value()].typed = true;
  }
  std::ranges::fill(ofType_, Quillix::Fapmask());
  for (const auto& [revision, faps] : fapmaskByRevision()) {
    const U32 type = Zel::valueOf(revision.fapType());
    if (type < std::size(ofType_)) ofType_[type] |= faps;
  }
}

void Status::fapIs(Quillix::FapId fap, const FapRevision& revision) {
  fapIs(fap, revision, Zel::join({"Fap", fap}));
}

void Status::fapIs(Quillix::FapId fap, const FapRevision& revision, const Pilko::String& name) {
  if (fap == Quillix::FapId::null()) Zel::raise<Zel::RangeError>("the null FAP id is not allowed");
  if (revision.chipType() == ChipType::unknown) Zel::raise<Zel::RangeError>(revision, " has no chip type");
  const FapId* named = fapIdByName_.find(name);
  if (named && *named != fap) Zel::raise<Zel::RangeError>(name, " is the name of FAP ", *named);
  if (named && fapRevision(fap) == revision) return;

  const Change change(*this);
  fapDel(fap);
  maxFapsIs(std::max<U32>(maxFaps(), fap.value() + 1));
  fapIdByNameIs(name, fap);
  fapTypeIs(fap, revision.fapType());
  fapRevisionIs(fap, revision);
  fapmaskByRevisionIs(revision, fapmaskByRevision(revision) | Quillix::Fapmask{fap});
  doUpdateMajors();
  fapmaskIs(fapmask() | Quillix::Fapmask{fap});
}

void Status::fapDel(Quillix::FapId fap) {
  if (!fapmask().fapId(fap)) return;
  const Change change(*this);
  for (const auto& [name, named] : fapIdByName()) {
    if (named == fap) fapIdByNameDel(name);
  }
  fapTypeDel(fap);
  const FapRevision revision = fapRevisionDel(fap);
  if (const Quillix::Fapmask others = fapmaskByRevision(revision) - Quillix::Fapmask{fap}) {
    fapmaskByRevisionIs(revision, others);
  } else {
    fapmaskByRevisionDel(revision);
  }
  doUpdateMajors();
  fapmaskIs(fapmask() - Quillix::Fapmask{fap});
}

void Status::doUpdateMajors() {
  for (const auto& [major, type] : fapRevMajor()) {
    const auto next = fapmaskByRevision().from(FapRevision(major, 0));
    if (next == next.end() || (*next).first.major() != major) fapRevMajorDel(major);
  }
  for (const auto& [revision, faps] : fapmaskByRevision()) {
    fapRevMajorIs(revision.major(), revision.fapType());
  }
  if (!fapRevMajor().empty()) oldestFapInSystemIs((*fapRevMajor().begin()).second);
}

Quillix::Fapmask Status::doFapmaskOfType(FapType type) const {
  Quillix::Fapmask ofType;
  for (const auto& [revision, faps] : fapmaskByRevision()) {
    if (revision.fapType() == type) ofType |= faps;
  }
  return ofType;
}

SwitchLayout Status::layoutInForce() const { return layout().empty() ? layoutOfFapsPresent() : layout(); }

SwitchLayout Status::layoutOfFapsPresent() const {
  U32 majors = 0;
  for (const auto& [major, type] : fapRevMajor()) majors |= SwitchLayout::bitOf(major);
  return {majors, oldestFapInSystem(), maxFaps()};
}

void Status::portIs(Qenet::IntfId intfId, SystemPhyPortId systemPort, const PortMap& place) {
  if (systemPort == SystemPhyPortId::null()) {
    Zel::raise<Zel::RangeError>("the null system port is not allowed");
  }
  Zel::inRange(place.fapId().value(), 0, Quillix::FapId::max().value(), "a port lies on a FAP from 0 to 127");
  Zel::inRange(place.localCoreId().value(), 0, maxCoresPerFap - 1, "a port lies on core 0 or 1");
  for (const PortMap& wanted : {place, portMap(systemPort)}) {
    const Qenet::IntfId* holder = portMapToIntfId_.find(wanted);
    if (holder && *holder != intfId) Zel::raise<Zel::RangeError>(wanted, " belongs to ", *holder);
  }
  if (intfIdToSystemPhyPortId(intfId) == systemPort && portMap(systemPort) == place) return;

  doForgetPlace(intfId);
  portMapIs(systemPort, place);
  coreMapIs(systemPort, CoreMap(place.fapId(), place.localCoreId()));
  portMapToIntfIdIs(place, intfId);
  intfIdToSystemPhyPortIdIs(intfId, systemPort);
  intfIdToSystemTcamIdIs(intfId, SystemTcamId::of(place.fapId().toQuillix(), place.localCoreId()));
}

void Status::portDel(Qenet::IntfId intfId) {
  doForgetPlace(intfId);
  intfIdToSystemTcamIdDel(intfId);
}

void Status::doForgetPlace(Qenet::IntfId intfId) {
  const SystemPhyPortId systemPort = intfIdToSystemPhyPortIdDel(intfId);
  coreMapDel(systemPort);
  portMapToIntfIdDel(portMapDel(systemPort));
}

Ptr<FapTypeList> supportedFapTypes(const Ptr<const Status>& status) {
  Ptr<FapTypeList> supportedFapTypeList = fapTypeListFactory();
  for (const auto& [major, type] : status->fapRevMajor()) supportedFapTypeList->fapTypeIs(type, true);
  ZEL_ASSERT(supportedFapTypeList->fapTypes());
  return supportedFapTypeList;
}

std::vector<FapRevMajor> supportedFapRevMajors(const Ptr<const Status>& status, FapType type) {
  std::vector<FapRevMajor> majors;
  for (const auto& [major, majorType] : status->fapRevMajor()) {
    if (type == fapTypeUnknown || type == majorType) majors.insert(majors.begin(), major);
  }
  return majors;
}

U32 minForFapRevMajors(const Ptr<const Status>& status, FapType type, const FapRevMajorFunction& valueOf) {
  return rangeOverMajors(status, type, valueOf).first;
}

U32 maxForFapRevMajors(const Ptr<const Status>& status, FapType type, const FapRevMajorFunction& valueOf) {
  return rangeOverMajors(status, type, valueOf).second;
}

TcamIdSet getAllValidTcamIds(const Ptr<const Status>& status, const Quillix::Fapmask& fapmask) {
  TcamIdSet tcamIds;
  for (const Quillix::FapId fap : fapmask & status->fapmask()) {
    const U8 cores = status->fapRevision(fap).coreCount();
    for (U8 core = 0; core < cores; ++core) tcamIds.idIs(SystemTcamId::of(fap, core).value());
  }
  return tcamIds;
}

FapId systemTcamIdToFapId(const Ptr<const Status>&, SystemTcamId tcamId) {
  const U16 fap = tcamId.value() / maxCoresPerFap;
  return fap < Quillix::FapId::count ? FapId(fap) : FapId::null();
}

LocalCoreId PortMapUtils::localCoreIdForFapPortId(const Ptr<const Status>& status, FapId fap,
                                                  FapPortId port) {
  for (U8 core = 0; core < maxCoresPerFap; ++core) {
    if (status->portMapToIntfIdHas(PortMap(fap, port, core))) return core;
  }
  return LocalCoreId::min();
}

}  // namespace Hardware::Vorn
