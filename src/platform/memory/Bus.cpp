#include "platform/memory/Bus.h"

#include "base/pilko/Bits.h"
#include "base/zel/Assert.h"

namespace Tolvane {
namespace {

// Each block starts a window of its own, twice as large as any block, so no two blocks touch.
constexpr unsigned windowBits = 33;
constexpr U64 windowCount = U64{1} << 30;

}  // namespace

U64 Bus::attach(std::string_view name, std::span<U8> block) {
  const U64 window = 1 + Zel::hashOf(name) % windowCount;
  const bool vacant = blocks_.tryEmplace(window, block).second;
  ZEL_SASSERT(vacant, "the bus address of ", name, " is taken");
  return window << windowBits;
}

void Bus::detach(U64 address) { blocks_.erase(address >> windowBits); }

std::span<U8> Bus::resolve(U64 address, U64 length) const {
  const std::span<U8>* block = blocks_.find(address >> windowBits);
  const U64 offset = address & Pilko::lowBits(windowBits);
  ZEL_SASSERT(block && offset <= block->size() && length <= block->size() - offset, "the ", length,
              " bytes at bus address 0x", Zel::Hex{address}, " are not within one mapped block");
  return block->subspan(offset, length);
}

}  // namespace Tolvane
