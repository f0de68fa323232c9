#include "tables/AradEpniIsidTable.h"

#include "base/zel/Trace.h"
#include "commands/EpniIsidCmds.h"
#include "tables/DownloadTimer.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask, Quillix::SchanCmds;

constexpr U32 isidEntries = 4096;
constexpr U32 entriesPerDownloadCmd = 2048;
static_assert(isidEntries % entriesPerDownloadCmd == 0);

}  // namespace

U32 AradEpniIsidTable::maxEntries() const {
  return vornStatus()->oldestFapInSystem() == Vorn::fapTypeJericho2 ? 0 : isidEntries;
}

U32 AradEpniIsidTable::entryOffset(U32 index) const {
  ZEL_ASSERT(index < maxEntries());
  return index * entrySize();
}

U32 AradEpniIsidTable::checkedOffset(U32 index) const {
  if (index >= maxEntries()) {
    Zel::raise<Zel::RangeError>("VSI ", index, " not in ", name(), " of ", maxEntries(), " entries");
  }
  return entryOffset(index);
}

U32 AradEpniIsidTable::isidEntry(U32 index) const { return doReadTolvane32(checkedOffset(index)); }

void AradEpniIsidTable::isidEntryIs(U32 index, U32 value) { doWriteTolvane32(checkedOffset(index), value); }

void AradEpniIsidTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  ZEL_TRACE(8, "AradEpniIsidTable::", __func__);
  const auto& write = Pilko::checkedCast<AradEpniIsidWriteCmd>(*cmd);
  ZEL_TRACE(6, "vsiIndex=", write.vsiIndex(), "; isidData=", write.isidData());
  ZEL_TRACE(8, "index=", write.vsiIndex());
  doWriteTolvane32(entryOffset(write.vsiIndex()), write.isidData());
}

Ptr<SchanCmds> AradEpniIsidTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "AradEpniIsidTable::", __func__);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!tableSupportedOnFapmask(fapmask)) return batch;

  for (U32 first = 0; first < maxEntries(); first += entriesPerDownloadCmd) {
    batch->cmdEnq(aradEpniIsidDownloadCmdFactory(fapmask, vornStatus(), first, dmaAddr() + entryOffset(first),
                                                 entrySize(), entriesPerDownloadCmd));
  }
  ZEL_TRACE(0, "AradEpniIsidTable::", __func__, timer.enqueued(*batch, chipName));
  return batch;
}

}  // namespace Hardware::VornTunnel
