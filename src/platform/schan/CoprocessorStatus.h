// Which FAPs a coprocessor can reach. In the one that the host supplies, `device` is the way to them.
#pragma once

#include "base/zel/Entity.h"
#include "platform/chip/FapRevision.h"
#include "platform/chip/Fapmask.h"
#include "platform/schan/SchanDevice.h"

namespace Quillix {

class CoprocessorStatus : public Zel::Entity {
  ZEL_TYPE(CoprocessorStatus)
  ZEL_CONSTRUCTOR(CoprocessorStatus, Pilko::String name) : Entity(std::move(name)) {}
  ZEL_ATTR(device, Ptr<SchanDevice>, nullptr)
  ZEL_ATTR(fapsUp, Fapmask, Fapmask{})
  // `fapsUp` by FAP type, in a status that has been matched against the chip status.
  ZEL_MAP(fapsOfType, Hardware::Vorn::FapType, Fapmask, .ordered = true, .silent = true)
};
ZEL_FACTORY(coprocessorStatusFactory, CoprocessorStatus)

}  // namespace Quillix
