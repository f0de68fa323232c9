#include "platform/glem/GlemCmds.h"

namespace Hardware::Vorn {

void GlemCmd::fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const FapRevision&, U8) const {
  VornMdb::PlainEmRequest{command_, {{entry_.key().word0()}}, {{entry_.payload().word0()}}}.fill(buf);
}

}  // namespace Hardware::Vorn
