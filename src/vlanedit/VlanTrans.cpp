#include "vlanedit/VlanTrans.h"

namespace Hardware::VornTunnel {

// Through the removers, so that each removal is published and a machine that outlives the root is off.
VlanTrans::~VlanTrans() {
  outAcSmDel();
  glemSmDel();
  evecSmDel();
  lifSmDel();
  lifHwWriterSmDel();
}

}  // namespace Hardware::VornTunnel
