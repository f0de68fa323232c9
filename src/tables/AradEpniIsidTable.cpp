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

// Until the table has its data area, what the oldest FAP type of the layout needs; from then on what the area
// holds, the whole table or nothing, whichever FAPs come and go. A Jericho that is out keeps its rows in the
// area, and gets them back when it comes up again.
U32 AradEpniIsidTable::maxEntries() const {
  if (tolvaneOffset() != 0) return areaHolds(0, U64{isidEntries} * entrySize()) ? isidEntries : 0;
  return vornStatus()->layoutFapType() == Vorn::fapTypeJericho2 ? 0 : isidEntries;
}

U32 AradEpniIsidTable::keptEntries() const { return tolvaneOffset() != 0 ? maxEntries() : 0; }

U32 AradEpniIsidTable::checkedOffset(U32 index) const {
  if (index >= keptEntries()) {
    Zel::raise<Zel::RangeError>("VSI ", index, " not in ", name(), " of ", keptEntries(), " entries");
  }
  return index * entrySize();
}

U32 AradEpniIsidTable::isidEntry(U32 index) const { return doReadTolvane32(checkedOffset(index)); }

void AradEpniIsidTable::isidEntryIs(U32 index, U32 value) { doWriteTolvane32(checkedOffset(index), value); }

void AradEpniIsidTable::processWriteCmd(const Ptr<Quillix::SchanCmd>& cmd) {
  ZEL_TRACE(8, "AradEpniIsidTable::", __func__);
  const auto& write = Pilko::checkedCast<AradEpniIsidWriteCmd>(*cmd);
  ZEL_TRACE(6, "vsiIndex=", write.vsiIndex(), "; isidData=", write.isidData());
  ZEL_TRACE(8, "index=", write.vsiIndex());
  doWriteTolvane32(checkedOffset(write.vsiIndex()), write.isidData());
}

Ptr<SchanCmds> AradEpniIsidTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "AradEpniIsidTable::", __func__);
  const DownloadTimer timer;
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!tableSupportedOnFapmask(fapmask)) return batch;

  const U32 entries = keptEntries();
  for (U32 first = 0; first < entries; first += entriesPerDownloadCmd) {
    batch->cmdEnq(aradEpniIsidDownloadCmdFactory(
        fapmask, vornStatus(), first, dmaAddr() + first * entrySize(), entrySize(), entriesPerDownloadCmd));
  }
  if (entries < isidEntries) clearLeftOut(fapmask, entries, *batch);
  ZEL_TRACE(0, "AradEpniIsidTable::", __func__, timer.enqueued(*batch, chipName));
  return batch;
}

// No status holds a row that the area has no room for: a chip put back as it was is cleared of its old one,
// as a fresh chip has none.
void AradEpniIsidTable::clearLeftOut(const Fapmask& fapmask, U32 entries, SchanCmds& batch) const {
  const Fapmask jerichos = fapmask & vornStatus()->fapmaskOfType(Vorn::fapTypeJericho);
  for (const Quillix::FapId fap : jerichos) {
    ZEL_TRACE(0, "AradEpniIsidTable::download VSIs ", entries, " to ", isidEntries - 1,
              " are not sent to FAP ", fap, " (", vornStatus()->fapRevision(fap).chipType(),
              "), which local memory keeps no room for: they are cleared there");
  }
  if (!jerichos) return;
  for (U32 vsi = entries; vsi < isidEntries; ++vsi) {
    batch.cmdEnq(aradEpniIsidWriteCmdFactory(jerichos, vornStatus(), vsi, /*isidData=*/0));
  }
}

}  // namespace Hardware::VornTunnel
