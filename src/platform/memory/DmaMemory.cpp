/*
 * Hands out DMA blocks that the current StateDirectory holds, keyed by agent name and block name.
 * The agent name has to be set before the first allocation, or a later map looks under another
 * key.
 */
#include "platform/memory/DmaMemory.h"

#include <cerrno>
#include <system_error>

#include "platform/memory/StateDirectory.h"

using Tolvane::StateDirectory;

namespace {

Pilko::String& agentName() {
  static Pilko::String name;
  return name;
}

// Agent x and block y give dma-x-y.
Pilko::String blockName(const Pilko::String& name) { return "dma-" + agentName() + '-' + name; }

}  // namespace

void Hardware::Vorn::dmamemAgentNameIs(std::string_view name) { agentName() = name; }

U64 Hardware::Vorn::dmamemAlloc(const Ptr<const Status>&, const Pilko::String& name, U32 size, bool) {
  StateDirectory& directory = StateDirectory::current();
  const Pilko::String key = blockName(name);
  try {
    // A known key yields the existing block: the same size returns the same address again, another
    // size returns 0 with EINVAL.
    const auto& block = directory.managedBlocks().try_emplace(key, directory, key, size).first->second;
    if (block.bytes().size() == size) return block.address();
    errno = EINVAL;
  } catch (const std::system_error& error) {
    errno = error.code().value();
  }
  return 0;
}

void* dmamem_map(const Pilko::String& name, int, int, int) {
  const auto& blocks = StateDirectory::current().managedBlocks();
  const auto found = blocks.find(blockName(name));
  return found == blocks.end() ? nullptr : found->second.bytes().data();
}
