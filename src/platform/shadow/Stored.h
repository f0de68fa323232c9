// Reading and writing words of local memory, which a later process will find as this one left it.
#pragma once

#include <atomic>
#include <cstring>

#include "base/pilko/Types.h"

namespace ShadowLib {

template <class T>
T fetch(const U8* from) {
  T value;
  std::memcpy(&value, from, sizeof value);
  return value;
}

// One store, after all that come before it and before all that follow. Every store that a killed process has
// made reaches the memory, so only the compiler has to be kept in order.
template <class Word>
void commit(U8* to, Word word) {
  static_assert(std::is_integral_v<Word>);
  std::atomic_signal_fence(std::memory_order_seq_cst);
  std::memcpy(to, &word, sizeof word);
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

}  // namespace ShadowLib
