// The base of the shadows of one EEDB out-AC bank. The data area holds one region of equal size for each FAP.
// EedbAcInfo gives a shadow its bank and its download queue.
#pragma once

#include "platform/chip/EedbBank.h"
#include "tables/DownloadQueue.h"
#include "tables/HwTableBase.h"
#include "types/OutAcKey.h"

namespace Hardware::VornTunnel {

class VornEedbAcTable : public HwTableBase {
  ZEL_TYPE(VornEedbAcTable)
  ZEL_CONSTRUCTOR(VornEedbAcTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties, U32 maxEntriesPerBank);
  ZEL_ATTR(bankId, Vorn::EedbBank, Vorn::EedbBank::notAllocated())
  ZEL_INPUT(maxEntriesPerBank, U32)
  ZEL_ATTR(downloadQueue, Ptr<OutAcDownloadQueue>, nullptr)
  ZEL_ATTR(simulationVmid, bool, false)

  // Of the switch's layout, which a FAP id reached later does not change.
  Quillix::FapId maxFaps() const { return vornStatus()->layoutInForce().maxFaps(); }
  // How many records a FAP's region has for each entry of the bank.
  U8 numShadowsPerFap() const { return getNumShadowsPerFap(); }
  U32 recordsPerFap() const { return maxEntriesPerBank_ * numShadowsPerFap(); }
  // The first record of the FAP's region.
  U32 fapOffset(Quillix::FapId fapId) const { return fapId.value() * recordsPerFap(); }

  U32 maxEntries() const override { return fapOffset(maxFaps()); }
  // Whether the data area has the FAP's region: one that the FAP count reached after the layout has none.
  bool laidOutFor(Quillix::FapId fapId) const {
    return areaHolds(U64{fapOffset(fapId)} * entrySize(), U64{recordsPerFap()} * entrySize());
  }
  U32 entrySize() const override;

  virtual U8 getNumShadowsPerFap() const { return 0; }
  // These three raise the range error for a FAP that has no region.
  virtual EedbAcFormat acFormat(Quillix::FapId fapId, OutAcIndex acIndex) const;
  // Stores what the shadow keeps of a key.
  virtual void acKeyIs(Quillix::FapId fapId, OutAcIndex acIndex, const OutAcKey& acKey);
  virtual void clearFapShadow(Quillix::FapId fapId);
  virtual void handleInitialized();
  ZEL_FUNCTIONS(maxFaps, numShadowsPerFap, fapOffset, getNumShadowsPerFap, acFormat, acKeyIs, clearFapShadow,
                handleInitialized)

 protected:
  void assertHasRegion(Quillix::FapId fapId) const;
  // Raises the range error for a FAP that has no region. What a host names by name is checked with it before
  // anything changes.
  void checkHasRegion(Quillix::FapId fapId) const;
  void doClearRegion(Quillix::FapId fapId);
};
ZEL_FACTORY(vornEedbAcTableFactory, VornEedbAcTable)

}  // namespace Hardware::VornTunnel
