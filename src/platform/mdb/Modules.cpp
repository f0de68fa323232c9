/*
 * Registers the module VornMdb: the table manager with its tables, the capabilities, and the EEDB
 * allocator with its configuration, status and queues.
 */
#include "base/zel/Module.h"
#include "platform/chip/Status.h"
#include "platform/mdb/Capabilities.h"
#include "platform/mdb/EedbEntryAllocSm.h"
#include "platform/mdb/TableManager.h"
#include "platform/schan/CmdRing.h"

namespace VornMdb {

ZEL_MODULE(VornMdb, TableManager, ManagedTableBase, CapabilitiesStatus, TableCapabilities, ReservedEntries,
           EedbBlockAllocConfig, EedbBlockAllocStatus, EedbEntryRequestConfig, EedbEntryResponseStatus,
           EedbEntryAllocSm)

}  // namespace VornMdb
