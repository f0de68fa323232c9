#include "tables/JerichoEedbAcTable.h"

#include <iostream>

#include "base/zel/Trace.h"
#include "platform/mdb/Utils.h"
#include "tables/DownloadTimer.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds;

constexpr U16 entriesPerRange = 256;

}  // namespace

JerichoEedbAcTable::JerichoEedbAcTable(Pilko::String name, Ptr<const Vorn::Status> status,
                                       Ptr<const FapRevProperties> fapRevProperties, U32 maxEntriesPerBank)
    : VornEedbAcTable(std::move(name), std::move(status), std::move(fapRevProperties), maxEntriesPerBank),
      numEntriesPerDownload_(entriesPerRange) {}

void JerichoEedbAcTable::checkHolds(Quillix::FapId fapId, OutAcIndex acIndex) const {
  checkHasRegion(fapId);
  if (acIndex.eedbEntry() >= maxEntriesPerBank()) {
    Zel::raise<Zel::RangeError>(acIndex, " not in a bank of ", maxEntriesPerBank(), " entries in ", name());
  }
}

OutAcValue JerichoEedbAcTable::readFromChipFormat(U32 offset) const {
  OutAcValue value;
  if (!areaHolds(offset, sizeof value)) {
    Zel::raise<Zel::RangeError>("an entry at ", offset, " not in the ", size(), " bytes of ", name());
  }
  doReadTolvane(offset, &value, sizeof value);
  ZEL_TRACE(8, "JerichoEedbAcTable::", __func__, " offset: ", offset, " word0: ", Zel::Hex{value.word0()},
            " word1: ", Zel::Hex{value.word1()}, " word2: ", Zel::Hex{value.word2()});
  return value;
}

OutAcValue JerichoEedbAcTable::acValue(Quillix::FapId fapId, OutAcIndex acIndex) const {
  ZEL_TRACE(8, "JerichoEedbAcTable(", name(), ")::", __func__, ": fap ", fapId, " acIndex ", acIndex);
  checkHolds(fapId, acIndex);
  const U32 entryOffset = recordOf(fapId, acIndex);
  const U32 offset = entryOffset * entrySize();
  const OutAcValue value = readFromChipFormat(offset);
  ZEL_TRACE(8, "JerichoEedbAcTable::", __func__, " fapOffset: ", fapOffset(fapId),
            " entryOffset: ", entryOffset, " entrySize: ", entrySize(), " offset: ", offset);
  return value;
}

void JerichoEedbAcTable::acValueIs(Quillix::FapId fapId, OutAcIndex acIndex, const OutAcValue& value) {
  checkHolds(fapId, acIndex);
  store(fapId, acIndex, recordOf(fapId, acIndex) * sizeof value, value);
}

// The entry is known to be in the area.
void JerichoEedbAcTable::store(Quillix::FapId fapId, OutAcIndex acIndex, U32 offset,
                               const OutAcValue& value) {
  if (!bankId().isAllocated()) {
    constexpr const char* why = "Bank is not allocated, bypassing write.";
    if (!simulationVmid()) ZEL_FAIL("false", why);
    ZEL_TRACE(8, "JerichoEedbAcTable::acValueIs: ", why);
    return;
  }
  doWriteTolvane(offset, &value, sizeof value);
  ZEL_TRACE(8, "JerichoEedbAcTable::acValueIs fapId: ", fapId, " acIndex: ", acIndex);
}

EedbAcFormat JerichoEedbAcTable::acFormat(Quillix::FapId fapId, OutAcIndex acIndex) const {
  return acValue(fapId, acIndex).acFormat(EedbArrFormat::etpsAc, acIndex.isAc0(), Vorn::fapTypeJericho);
}

void JerichoEedbAcTable::acFormatIs(Quillix::FapId fapId, OutAcIndex acIndex, const EedbAcFormat& format) {
  ZEL_TRACE(8, "JerichoEedbAcTable(", name(), ")::", __func__, ": fap ", fapId, " acIndex ", acIndex, " fmt ",
            format);
  // One check and one place for the read and the write of the pair.
  checkHolds(fapId, acIndex);
  const U32 offset = recordOf(fapId, acIndex) * sizeof(OutAcValue);
  OutAcValue value = readFromChipFormat(offset);
  value.acFormatIs(acIndex.isAc0(), format, Vorn::fapTypeJericho);
  store(fapId, acIndex, offset, value);
}

void JerichoEedbAcTable::acKeyIs(Quillix::FapId fapId, OutAcIndex acIndex, const OutAcKey& acKey) {
  acFormatIs(fapId, acIndex, acKey.acFormat());
}

void JerichoEedbAcTable::downloadTrigger(const Fapmask& fapmask) const {
  ZEL_TRACE(8, "JerichoEedbAcTable(", name(), ")::", __func__, ": fapmask ", fapmask, " bankId ", bankId());
  for (const Quillix::FapId fap : fapmask) {
    checkHasRegion(fap);
    if (!laidOutFor(fap))
      Zel::raise<Zel::RangeError>("FAP ", fap, " has no region in the data area of ", name());
  }
  if (const Fapmask mdbFapmask = fapmask & VornMdb::Utils::mdbFapmask(vornStatus())) {
    Zel::raise<Zel::RangeError>("the table manager's FAPs ", mdbFapmask, " not allowed in ", name());
  }
  if (!bankId().isAllocated()) {
    ZEL_TRACE(8, "Bank is not allocated, bypassing trigger.");
    return;
  }
  ZEL_ASSERT(downloadQueue());

  for (const Quillix::FapId fap : fapmask) {
    U32 numCmds = 0;
    for (U32 start = 0; start < maxEntriesPerBank(); start += numEntriesPerDownload_, ++numCmds) {
      const U32 count = std::min<U32>(numEntriesPerDownload_, maxEntriesPerBank() - start);
      downloadQueue()->downloadQueueEnq({{fap}, static_cast<U16>(start), static_cast<U16>(count)});
    }
    ZEL_TRACE(8, "fap ", fap, " numCmds ", numCmds);
  }
}

Ptr<SchanCmds> JerichoEedbAcTable::download(const Pilko::String&, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "JerichoEedbAcTable(", name(), ")::", __func__, ": fapmask ", fapmask, " bankId ", bankId());
  const DownloadTimer timer;
  if (bypasses(__func__)) return nullptr;

  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!bankId().isAllocated()) {
    ZEL_TRACE(0, "Bank is not allocated, bypassing download.");
  } else if (!tableSupportedOnFapmask(fapmask)) {
    ZEL_TRACE(0, "Table not supported on FAP mask, bypassing download.");
  } else {
    downloadTrigger(laidOut(fapmask));
    downloadQueue()->downloadVersionInc();
    ZEL_TRACE(0, "JerichoEedbAcTable(", name(), ")::", __func__, " issued ", batch->cmdCount(), timer.took());
  }
  return batch;
}

// A FAP that joined beyond the FAP count of the layout has no entries here, and gets none.
Fapmask JerichoEedbAcTable::laidOut(const Fapmask& fapmask) const {
  Fapmask held = fapmask;
  for (const Quillix::FapId fap : fapmask) {
    if (laidOutFor(fap)) continue;
    ZEL_TRACE(0, "JerichoEedbAcTable(", name(), ")::download FAP ", fap,
              " came after the layout, which has no region for it: not sent");
    held -= Fapmask{fap};
  }
  return held;
}

void JerichoEedbAcTable::clearFapShadow(Quillix::FapId fapId) {
  ZEL_TRACE(8, "JerichoEedbAcTable::", __func__, " ", fapId);
  checkHasRegion(fapId);
  doClearRegion(fapId);
}

void JerichoEedbAcTable::clearShadow() {
  ZEL_TRACE(8, __PRETTY_FUNCTION__, ": ", name(), " simulationVmid ", simulationVmid(), " offset ",
            tolvaneOffset());
  if (!bypasses(__func__)) VornEedbAcTable::clearShadow();
}

// A virtual switch may run without local memory.
bool JerichoEedbAcTable::bypasses(const char* operation) const {
  if (!simulationVmid() || tolvaneOffset() != 0) return false;
  std::cerr << "Bypassing JerichoEedbAcTable::" << operation
            << ", because tolvaneOffset is not configured.\n";
  return true;
}

}  // namespace Hardware::VornTunnel
