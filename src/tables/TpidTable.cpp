#include "tables/TpidTable.h"

#include "base/zel/Trace.h"
#include "commands/RegisterCmds.h"

ZEL_SOURCE("HwTableAccess")
ZEL_TRACE_FACILITY("HwTableAccess")

namespace Hardware::VornTunnel {

using Quillix::Fapmask, Quillix::SchanCmds, Vorn::TpidIndex;

U8 TpidTable::position(TpidIndex index) {
  if (index >= TpidIndex::count) {
    Zel::raise<Zel::RangeError>("cannot access index ", index, " of an array with size ", TpidIndex::count);
  }
  return index.value();
}

TpidRegValue TpidTable::regValue(TpidRegIndex regIndex) const {
  const TpidIndex even = regIndex.value() * TpidRegIndex::tpidsPerRegister;
  const TpidIndex odd = even.value() + 1;
  return {entry(even), entry(odd)};
}

void TpidTable::updateEntry(TpidIndex index, TpidValue value) {
  ZEL_TRACE(8, "TpidTable::", __func__, ": index ", index, " value ", Zel::Hex{value.value()});
  entryIs(index, value);
}

Ptr<SchanCmds> TpidTable::writeEntry(TpidIndex index, TpidValue value) {
  ZEL_TRACE(8, "TpidTable::", __func__, ": index ", index, " value ", Zel::Hex{value.value()});
  const TpidValue kept = entry(index);
  entryIs(index, value);
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  try {
    enqueueRegister(*batch, Fapmask::allFaps(), index.value() / TpidRegIndex::tpidsPerRegister);
  } catch (...) {
    entryIs(index, kept);  // a copy count set by name past the chips' copies
    throw;
  }
  return batch;
}

Ptr<SchanCmds> TpidTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  ZEL_TRACE(0, "TpidTable::", __func__, ": fapmask ", fapmask);
  Ptr<SchanCmds> batch = Quillix::schanCmdsFactory();
  if (!tableSupportedOnFapmask(fapmask)) return batch;

  for (U8 regIndex = 0; regIndex < TpidRegIndex::count; ++regIndex) {
    enqueueRegister(*batch, fapmask, regIndex);
  }
  ZEL_TRACE(0, "TpidTable::", __func__, ": Enqueued ", batch->cmdCount(), " cmds for fapType=", chipName);
  return batch;
}

void TpidTable::enqueueRegister(SchanCmds& batch, const Fapmask& fapmask, TpidRegIndex regIndex) const {
  for (U8 variant = 0; variant < regVariantCount(); ++variant) {
    batch.cmdEnq(tpidRegWriteCmdFactory(fapmask, vornStatus(), regIndex, regValue(regIndex), variant));
  }
}

}  // namespace Hardware::VornTunnel
