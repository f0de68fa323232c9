// The allocator behind nodes, subscriptions and collections: small blocks come from per-size free lists.
#pragma once

#include <cstddef>

namespace Pilko {

// Set by a host that shares nodes between threads, before it starts them. Only then are reference counts
// atomic and the allocator locked.
extern bool threadControl;

// A block is aligned for any standard type of its size, and is given back with the size that it was asked
// for.
[[nodiscard, gnu::hot]] void* allocate(std::size_t size);
[[gnu::hot]] void deallocate(void* block, std::size_t size) noexcept;

// A base that makes `new` and `delete` use the slabs.
struct SlabAllocated {
  static void* operator new(std::size_t size) { return allocate(size); }
  static void operator delete(void* block, std::size_t size) noexcept { deallocate(block, size); }
};

// The same for a standard container's elements.
template <class T>
struct SlabAllocator {
  using value_type = T;

  SlabAllocator() = default;
  template <class U>
  explicit(false) SlabAllocator(const SlabAllocator<U>&) {}

  T* allocate(std::size_t count) { return static_cast<T*>(Pilko::allocate(count * sizeof(T))); }
  void deallocate(T* block, std::size_t count) noexcept { Pilko::deallocate(block, count * sizeof(T)); }
  bool operator==(const SlabAllocator&) const = default;
};

}  // namespace Pilko
