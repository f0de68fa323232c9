#include "base/pilko/Slab.h"

#include <algorithm>
#include <mutex>
#include <new>

namespace Pilko {

bool threadControl = false;

namespace {

constexpr size_t granule = alignof(void*);
constexpr size_t largestBlock = 512;
constexpr size_t slabSize = 32 * 1024;
constexpr size_t cacheLine = 64;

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

size_t granules(size_t size) { return (std::max(size, size_t{1}) + granule - 1) / granule; }

// A slab begins on a cache line, so that a block of a line's size, or a multiple of it, spans no more lines
// than it must.
[[gnu::noinline]] FreeBlock* carveSlab(size_t blockSize) {
  auto* slab = static_cast<std::byte*>(::operator new(slabSize, std::align_val_t{cacheLine}));
  FreeBlock* first = nullptr;
  for (size_t n = slabSize / blockSize; n--;) first = new (slab + n * blockSize) FreeBlock{first};
  return first;
}

// The first block of a size's new slab. Apart, so that taking a free block saves no registers.
[[gnu::noinline]] void* takeFromNewSlab(FreeBlock*& list, size_t size) {
  FreeBlock* block = carveSlab(granules(size) * granule);
  list = block->next;
  return block;
}

void* take(size_t size) {
  FreeBlock*& list = freeLists[granules(size)];
  FreeBlock* block = list;
  if (!block) [[unlikely]]
    return takeFromNewSlab(list, size);
  list = block->next;
  __builtin_prefetch(list);  // freed blocks lie anywhere
  return block;
}

void give(void* block, size_t size) {
  FreeBlock*& list = freeLists[granules(size)];
  list = new (block) FreeBlock{list};
}

// A host that shares nodes between threads takes the lock; one thread alone goes straight to the lists.
[[gnu::noinline, gnu::cold]] void* takeLocked(size_t size) {
  const std::lock_guard lock(mutex);
  return take(size);
}

[[gnu::noinline, gnu::cold]] void giveLocked(void* block, size_t size) {
  const std::lock_guard lock(mutex);
  give(block, size);
}

}  // namespace

void* allocate(size_t size) {
  if (!useSlabs || size > largestBlock) return ::operator new(size);
  if (threadControl) [[unlikely]]
    return takeLocked(size);
  return take(size);
}

void deallocate(void* block, size_t size) noexcept {
  if (!useSlabs || size > largestBlock) return ::operator delete(block);
  if (threadControl) [[unlikely]]
    return giveLocked(block, size);
  give(block, size);
}

}  // namespace Pilko
