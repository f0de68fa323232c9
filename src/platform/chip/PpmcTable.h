// Jericho2's PPMC table. The library only sizes it; its entries are other agents' business.
#pragma once

#include "base/zel/Entity.h"
#include "platform/chip/Status.h"

namespace Hardware::Vorn {

class PpmcTable : public Zel::Entity {
  ZEL_TYPE(PpmcTable)
  ZEL_CONSTRUCTOR(PpmcTable, Pilko::String name, Ptr<const Status> vornStatus, U32 size)
      : Entity(std::move(name)), vornStatus_(std::move(vornStatus)), size_(size) {}
  ZEL_INPUT(vornStatus, Ptr<const Status>)
  ZEL_INPUT(size, U32)
};
ZEL_FACTORY(ppmcTableFactory, PpmcTable)

}  // namespace Hardware::Vorn
