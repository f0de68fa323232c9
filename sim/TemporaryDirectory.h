// A new directory of a unique name, which goes with all that is in it when this object does.
#pragma once

#include "base/pilko/Types.h"

namespace Sim {

class TemporaryDirectory {
 public:
  TemporaryDirectory();
  TemporaryDirectory(const TemporaryDirectory&) = delete;
  TemporaryDirectory& operator=(const TemporaryDirectory&) = delete;
  ~TemporaryDirectory();

  const Pilko::String& path() const { return path_; }

 private:
  Pilko::String path_;
};

}  // namespace Sim
