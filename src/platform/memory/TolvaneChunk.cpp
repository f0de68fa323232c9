#include "platform/memory/TolvaneChunk.h"

#include <algorithm>
#include <cstring>

namespace Tolvane {

TolvaneChunk::TolvaneChunk(Pilko::String name, U32 size)
    : Entity(std::move(name)),
      size_(size),
      directory_(&StateDirectory::current()),
      block_(*directory_, "chunk-" + this->name(), size) {}

// One call, where a copy of the span compiles to a loop over its bytes. An empty read may name no buffer.
void TolvaneChunk::read(U64 offset, void* buffer, U64 length) const {
  const auto from = bytes(offset, length);
  if (!from.empty()) std::memmove(buffer, from.data(), length);
}

void TolvaneChunk::write(U64 offset, const void* data, U64 length) {
  willStore(offset, length);
  std::copy_n(static_cast<const U8*>(data), length, bytes(offset, length).data());
}

void TolvaneChunk::fill(U64 offset, U8 value, U64 length) {
  willStore(offset, length);
  std::ranges::fill(bytes(offset, length), value);
}

}  // namespace Tolvane
