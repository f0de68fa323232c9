// What the command ring hands its messages to: the coprocessor that reaches the chips. The host supplies it.
#pragma once

#include "base/zel/Members.h"
#include "platform/mdb/TableIds.h"
#include "platform/schan/Cmdlet.h"

namespace Quillix {

// All that travels with a message besides its words.
struct Route {
  U8 fap = 0;
  U8 core = 0;
  U8 wordCount = 0;
  VornMdb::PhysicalTableId physicalTable = VornMdb::PhysicalTableId::physicalTableNone;
  std::optional<VornMdb::ManagedTableId> managedTable = std::nullopt;
  U32 entryIndex = 0;  // within the managed table
};

class SchanDevice : public Pilko::Node {
  ZEL_TYPE(SchanDevice)
  // No message is offered while this is set.
  ZEL_ATTR(busy, bool, false)

  // Only the first `route.wordCount` words are the message's.
  virtual void execute(const Route& route, const SchanCmdletBuf& cmdlet) = 0;
};

}  // namespace Quillix
