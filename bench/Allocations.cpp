/*
 * Replaces the global operator new and delete with malloc and free, counting each request, so that
 * two readings subtracted give a stretch's allocations.
 */
#include "Allocations.h"

#include <cstdlib>
#include <new>

namespace {
size_t count = 0;
}

size_t Bench::allocations() { return count; }

void* operator new(size_t size, const std::nothrow_t&) noexcept {
  ++count;
  return std::malloc(size);
}

void* operator new(size_t size) {
  // Counted once, in the nothrow form.
  if (void* memory = operator new(size, std::nothrow)) return memory;
  throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, size_t) noexcept { std::free(memory); }
