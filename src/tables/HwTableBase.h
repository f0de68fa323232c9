// The base of every table shadow of this library. To the platform's base it adds the chips' properties, the
// table's type code, and the question whether given FAPs have the table.
#pragma once

#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/memory/HwTableBase.h"

namespace Hardware::VornTunnel {

class HwTableBase : public Vorn::HwTableBase {
  ZEL_TYPE(HwTableBase)
  ZEL_CONSTRUCTOR(HwTableBase, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties);
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)

  virtual TableType type() const { return TableType::none; }

  // A FAP that the status does not describe yet is not excluded.
  bool tableSupportedOnFap(Vorn::FapId fap) const;
  // Whether every FAP of the mask has the table.
  bool tableSupportedOnFapmask(const Quillix::Fapmask& fapmask) const;

  ZEL_FUNCTIONS(type, tableSupportedOnFap, tableSupportedOnFapmask)
};

}  // namespace Hardware::VornTunnel
