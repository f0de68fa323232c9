// The addresses at which the chips see the host's memory. A bus address is no pointer: it follows from the
// block's name alone, so it is the same after a restart, and it never fits in 32 bits.
#pragma once

#include <span>

#include "base/zel/HashMap2018.h"

namespace Tolvane {

class Bus {
 public:
  // Returns the address of the block's first byte.
  U64 attach(std::string_view name, std::span<U8> block);
  void detach(U64 address);

  // Ends the process unless the whole range lies within one block.
  std::span<U8> resolve(U64 address, U64 length) const;

 private:
  Zel::HashMap2018<U64, std::span<U8>> blocks_;  // by window
};

}  // namespace Tolvane
