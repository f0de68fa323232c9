// Which chips have a table manager.
#pragma once

#include "base/pilko/Node.h"
#include "platform/chip/FapRevision.h"
#include "platform/chip/Fapmask.h"

namespace Hardware::Vorn {
class Status;
}

namespace VornMdb {

struct Constants {
  static constexpr bool fapRevMajorHasMdb(Hardware::Vorn::FapRevMajor major) {
    return major >= Hardware::Vorn::majorBcm88690;
  }
};

struct Utils {
  // The FAPs whose in-LIF and EEDB tables the manager owns: those of type Jericho2.
  static Quillix::Fapmask mdbFapmask(const Ptr<const Hardware::Vorn::Status>& vornStatus);
};

}  // namespace VornMdb
