// A software shadow of one chip table, as the ring and the download machine see it, and the collection of all
// of them.
#pragma once

#include "base/zel/Entity.h"
#include "platform/schan/SchanCmds.h"

namespace Quillix {

class HwTableBase : public Zel::Entity {
  ZEL_TYPE(HwTableBase)

  // The bytes that the shadow needs in local memory.
  virtual U32 size() const { return 0; }
  // Mirrors one write.
  virtual void processWriteCmd(const Ptr<SchanCmd>&) {}
  // The commands that rewrite the table on the FAPs of the mask. The batch may be empty or null.
  virtual Ptr<SchanCmds> download(const Pilko::String& /*chipName*/, const Fapmask&) const { return nullptr; }
  ZEL_FUNCTIONS(size, processWriteCmd, download)

 protected:
  using Entity::Entity;
};

// The order of the names, byte by byte, fixes the layout of local memory.
class HwShadow : public Pilko::Node {
  ZEL_TYPE(HwShadow)
  ZEL_CONSTRUCTOR(HwShadow) = default;
  ZEL_KEYED_MAP(table, Pilko::String, Ptr<HwTableBase>, name, .ordered = true)
};
ZEL_FACTORY(hwShadowFactory, HwShadow)

}  // namespace Quillix
