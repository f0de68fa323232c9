#include "base/pilko/Slab.h"

#include <mutex>
#include <new>

namespace Pilko {

bool threadControl = false;

namespace {

constexpr size_t granule = alignof(void*);
constexpr size_t largestBlock = 512;
constexpr size_t slabSize = 32 * 1024;

// The sanitizer can only watch blocks that it handed out itself.
#ifdef __SANITIZE_ADDRESS__
constexpr bool useSlabs = false;
#else
constexpr bool useSlabs = true;
#endif

struct FreeBlock {
  FreeBlock* next;
};

// Slabs are never given back: a table that was full once will be full again.
FreeBlock* freeLists[largestBlock / granule + 1];
std::mutex mutex;

size_t granules(size_t size) { return size ? (size + granule - 1) / granule : 1; }

std::unique_lock<std::mutex> lockIfThreaded() {
  return threadControl ? std::unique_lock(mutex) : std::unique_lock<std::mutex>();
}

[[gnu::noinline]] FreeBlock* carveSlab(size_t blockSize) {
  auto* slab = static_cast<std::byte*>(::operator new(slabSize));
  FreeBlock* first = nullptr;
  for (size_t n = slabSize / blockSize; n--;) first = new (slab + n * blockSize) FreeBlock{first};
  return first;
}

}  // namespace

void* allocate(size_t size) {
  if (!useSlabs || size > largestBlock) return ::operator new(size);
  const auto lock = lockIfThreaded();
  FreeBlock*& list = freeLists[granules(size)];
  FreeBlock* block = list ? list : carveSlab(granules(size) * granule);
  list = block->next;
  __builtin_prefetch(list);  // freed blocks lie anywhere
  return block;
}

void deallocate(void* block, size_t size) noexcept {
  if (!useSlabs || size > largestBlock) return ::operator delete(block);
  const auto lock = lockIfThreaded();
  FreeBlock*& list = freeLists[granules(size)];
  list = new (block) FreeBlock{list};
}

}  // namespace Pilko
