// A chunk of local memory: it outlives the process, and the chips can read it by DMA. It lies in the current
// state directory, starts as zeros and has one holder at a time. An access beyond its end stops the process.
#pragma once

#include <bit>

#include "base/zel/Entity.h"
#include "platform/memory/StateDirectory.h"

namespace Tolvane {

class TolvaneChunk : public Zel::Entity {
  ZEL_TYPE(TolvaneChunk)
  // Raises std::system_error if the chunk exists with another size or is held.
  ZEL_CONSTRUCTOR(TolvaneChunk, Pilko::String name, U32 size);
  ZEL_INPUT(size, U32)

  // Holds the shadows of a switch with a few FAPs.
  static constexpr U32 defaultSize = 64 << 20;

  U64 dmaAddr() const { return block_.address(); }
  const StateDirectory& directory() const { return *directory_; }

  // Every write and fill tells the directory's hook of it before it lands; whoever stores in place through
  // bytes() says so first.
  void willStore(U64 offset, U64 length) const { block_.willStore(offset, length); }
  // Bytes outside the chunk, as a copy of them in process memory, are none of the hook's business.
  void willStore(const void* at, U64 length) const {
    const auto offset =
        std::bit_cast<std::uintptr_t>(at) - std::bit_cast<std::uintptr_t>(block_.bytes().data());
    if (offset < size_) willStore(offset, length);
  }

  // The bytes in place.
  std::span<U8> bytes(U64 offset, U64 length) {
    ZEL_SASSERT(offset <= size_ && length <= size_ - offset, length, " bytes at ", offset, " leave ", name());
    return block_.bytes().subspan(offset, length);
  }
  std::span<const U8> bytes(U64 offset, U64 length) const {
    return const_cast<TolvaneChunk*>(this)->bytes(offset, length);
  }

  void read(U64 offset, void* buffer, U64 length) const;
  void write(U64 offset, const void* data, U64 length);
  void fill(U64 offset, U8 value, U64 length);

 private:
  Ptr<StateDirectory> directory_;
  DmaBlock block_;
};
ZEL_FACTORY(tolvaneChunkFactory, TolvaneChunk)

}  // namespace Tolvane
