#include "tables/VornEedbAcTable.h"

#include "base/zel/Trace.h"
#include "platform/chip/Simulation.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {

VornEedbAcTable::VornEedbAcTable(Pilko::String name, Ptr<const Vorn::Status> status,
                                 Ptr<const FapRevProperties> fapRevProperties, U32 maxEntriesPerBank)
    : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)),
      maxEntriesPerBank_(maxEntriesPerBank) {
  VornEedbAcTable::handleInitialized();
}

void VornEedbAcTable::handleInitialized() {
  if (Vorn::inSimulation()) simulationVmidIs(true);
  ZEL_TRACE(8, "VornEedbAcTable::", __func__, " simulationVmid ", simulationVmid());
}

U32 VornEedbAcTable::entrySize() const { Zel::throwNoImplementation(__PRETTY_FUNCTION__); }

EedbAcFormat VornEedbAcTable::acFormat(Quillix::FapId, OutAcIndex) const {
  Zel::throwNoImplementation(__PRETTY_FUNCTION__);
}

void VornEedbAcTable::acKeyIs(Quillix::FapId, OutAcIndex, const OutAcKey&) {
  Zel::throwNoImplementation(__PRETTY_FUNCTION__);
}

void VornEedbAcTable::clearFapShadow(Quillix::FapId) { Zel::throwNoImplementation(__PRETTY_FUNCTION__); }

void VornEedbAcTable::assertHasRegion(Quillix::FapId fapId) const { ZEL_ASSERT(fapId < maxFaps()); }

void VornEedbAcTable::checkHasRegion(Quillix::FapId fapId) const {
  if (fapId >= maxFaps()) Zel::raise<Zel::RangeError>("FAP ", fapId, " has no region in ", name());
}

void VornEedbAcTable::doClearRegion(Quillix::FapId fapId) {
  assertHasRegion(fapId);
  doFillTolvane(U64{fapOffset(fapId)} * entrySize(), 0, U64{recordsPerFap()} * entrySize());
}

}  // namespace Hardware::VornTunnel
