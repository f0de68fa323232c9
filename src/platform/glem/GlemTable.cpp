#include "platform/glem/GlemTable.h"

namespace Hardware::Vorn {

GlemTable::GlemTable(Pilko::String name, Ptr<const Status> vornStatus, U32 size, U32 cmdOption, bool cmdFlag)
    : name_(std::move(name)),
      vornStatus_(std::move(vornStatus)),
      size_(size),
      cmdOption_(cmdOption),
      cmdFlag_(cmdFlag) {
  glemTableIdIs(VornMdb::PhysicalTableId::physicalTableGlem0);
  glemTableIdIs(VornMdb::PhysicalTableId::physicalTableGlem1);
}

void GlemTable::addLifTypeEntry(const FapGlobalOutlif& global, const EmLocalOutlif& local, EmOutlifProfile) {
  if (size_ != 0) entries_[global] = {local, ++lastSerial_};
}

void GlemTable::createLocalToGlobalMapping() {
  globalOutlifDelAll();
  for (const auto& [global, entry] : entries_) {
    const Outlif* shown = globalOutlif_.find(entry.local);
    const Entry* rival = shown ? entries_.find({*shown, global.fapId()}) : nullptr;
    if (rival && rival->serial < entry.serial) continue;
    globalOutlifIs(entry.local, global.globalOutlif());
  }
}

}  // namespace Hardware::Vorn
