#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

HwTableBase::HwTableBase(Pilko::String name, Ptr<const Vorn::Status> status,
                         Ptr<const FapRevProperties> fapRevProperties)
    : Vorn::HwTableBase(std::move(name), std::move(status)), fapRevProperties_(std::move(fapRevProperties)) {}

bool HwTableBase::tableSupportedOnFap(Vorn::FapId fap) const {
  const Vorn::FapType* fapType = vornStatus()->typeOf(fap);
  return !fapType || fapRevProperties_->tableSupported(*fapType, type());
}

bool HwTableBase::tableSupportedOnFapmask(const Quillix::Fapmask& fapmask) const {
  for (const Quillix::FapId fap : fapmask) {
    if (!tableSupportedOnFap(fap)) return false;
  }
  return true;
}

}  // namespace Hardware::VornTunnel
