#include "platform/lem/LemTable.h"

#include "platform/lem/LemWriteCmd.h"

namespace Hardware::Vorn {

LemTable::LemTable(const Pilko::String& name, Ptr<const Status> vornStatus,
                   const Ptr<const VornMdb::CapabilitiesStatus>&, const Pilko::String&,
                   const Ptr<const Routing::Hardware::RouteStatus>&,
                   const Ptr<const Routing6::Hardware::RouteStatus>&, bool)
    : HwTableBase(name), vornStatus_(std::move(vornStatus)) {}

void LemTable::updateHwShadow(const EmEntry& entry, EmCmdType cmdType) {
  if (cmdType == EmCmdType::emAdd) {
    const auto [place, added] = indexOf_.tryEmplace(entry.key(), entryCount());
    if (added) entries_.emplace_back();
    entries_[place->second] = lem_cpu_request_request_raw_::of(entry);
  } else if (const auto gap = indexOf_.take(entry.key())) {
    if (U32* last = indexOf_.find(entries_.back().entry().key())) *last = gap->second;
    entries_[gap->second] = entries_.back();
    entries_.pop_back();
  }
}

void LemTable::clearShadow() {
  entries_.clear();
  indexOf_.clear();
}

Ptr<Quillix::SchanCmds> LemTable::download(const Pilko::String&, const Quillix::Fapmask& fapmask) const {
  auto cmds = Quillix::schanCmdsFactory();
  for (const auto& raw : entries_) {
    cmds->cmdEnq(lemWriteCmdFactory(fapmask, vornStatus_, raw.entry(), EmCmdType::emAdd, /*cmdOption=*/0,
                                    /*cmdFlag=*/false));
  }
  return cmds;
}

const lem_cpu_request_request_raw_& LemTable::rawEntry(U32 index) const {
  if (index >= entryCount()) {
    Zel::raise<Zel::RangeError>("index ", index, " >= ", entryCount(), " not allowed");
  }
  return entries_[index];
}

}  // namespace Hardware::Vorn
