/*
 * Registers the in-LIF state machines, and the types that go with them, in three modules: manager,
 * hardware writer and profile.
 */
#include "base/zel/Module.h"
#include "lif/AradLifSm.h"
#include "lif/LifHwWriterSm.h"
#include "lif/LifProfileSm.h"

namespace Hardware::VornTunnel {

ZEL_MODULE(LifMgrSm, LifBank, LifBankVtep, LifIndexMgrSm, LifAppConfigSm, LifConfigSm, LifStatusSm, AradLifSm)
ZEL_MODULE(LifHwWriterSm, VornLifIndexSet, LifHwWrapper, LifHwWriterSm)
ZEL_MODULE(LifProfileSm, LifProfileSm)

}  // namespace Hardware::VornTunnel
