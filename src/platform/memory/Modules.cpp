/*
 * Registers the Tolvane and ZelDrell modules with their node types.
 */
#include "base/zel/Module.h"
#include "platform/memory/TolvaneChunk.h"
#include "platform/memory/ZelDrell.h"

ZEL_MODULE(Tolvane, Tolvane::StateDirectory, Tolvane::TolvaneChunk)
ZEL_MODULE(ZelDrell, ZelDrell::CollectionControl)
