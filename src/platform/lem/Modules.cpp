/*
 * Registers the module VornLem with its table, command and Routing6 route status.
 */
#include "base/zel/Module.h"
#include "platform/lem/LemTable.h"
#include "platform/lem/LemWriteCmd.h"

namespace Hardware::Vorn {

ZEL_MODULE(VornLem, LemTable, LemWriteCmd, Routing6::Hardware::RouteStatus)

}  // namespace Hardware::Vorn
