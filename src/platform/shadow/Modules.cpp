/*
 * Names TableManager as the type that the ShadowLib module provides.
 */
#include "base/zel/Module.h"
#include "platform/shadow/TableManager.h"

ZEL_MODULE(ShadowLib, ShadowLib::TableManager)
