#include "base/zel/Module.h"
#include "platform/memory/TolvaneChunk.h"

ZEL_MODULE(Tolvane, Tolvane::StateDirectory, Tolvane::TolvaneChunk)
