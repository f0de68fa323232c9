// The DMA-memory manager: named blocks of the current state directory that the chips can reach. A restarted
// agent gets the same bytes at the same bus address.
#pragma once

#include "base/pilko/Node.h"

namespace Hardware::Vorn {

class Status;

// Keeps the blocks of different agents apart.
void dmamemAgentNameIs(std::string_view agentName);

// Returns the block's bus address, or 0 with errno set. Asking again for the same block gives the same
// address. All chips share one bus and one kind of memory, so the status and the flag select nothing.
U64 dmamemAlloc(const Ptr<const Status>& status, const Pilko::String& name, U32 size, bool flag);

}  // namespace Hardware::Vorn

// Where an allocated block lies in this process, or null. It is always mapped whole and writable, whatever
// the three numbers.
void* dmamem_map(const Pilko::String& name, int, int, int);
