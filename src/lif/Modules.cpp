#include "base/zel/Module.h"
#include "lif/AradLifSm.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(LifMgrSm, LifBank, LifBankVtep, LifIndexMgrSm, LifAppConfigSm, LifConfigSm, LifStatusSm, AradLifSm)

}  // namespace Hardware::VornTunnel
