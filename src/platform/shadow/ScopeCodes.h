// Two-byte names for the FAP masks of one table's entries. The region has no room for a whole mask in every
// entry, and a table's entries have few distinct ones. The masks lie in the region; how many entries use each
// is counted anew by every process.
#pragma once

#include <span>
#include <vector>

#include "base/zel/HashMap2018.h"
#include "platform/chip/Fapmask.h"
#include "platform/memory/TolvaneChunk.h"

namespace ShadowLib {

class ScopeCodes {
 public:
  using Code = U16;
  static constexpr Code none = 0;

  // Room for each single FAP and each "all but one", and for more as the table grows.
  static constexpr U32 capacityFor(U32 numEntries) {
    constexpr U32 least = 256, most = 0xffff, entriesPerCode = 64;
    return std::min(least + numEntries / entriesPerCode, most);
  }

  // The masks lie in the chunk, which hears of each store.
  ScopeCodes(std::span<U8> masks, const Tolvane::TolvaneChunk& chunk) : masks_(masks), chunk_(chunk) {}

  U32 spare() const { return capacity() - codes_.size(); }
  Quillix::Fapmask fapmask(Code code) const;

  // Each counts one more user: of the mask, which gets a code if it has none, or of a stored code.
  Code acquire(const Quillix::Fapmask& fapmask);
  void adopt(Code code);
  // Whether an earlier process can have stored the code: it names a mask that no other code in use names.
  bool adoptable(Code code) const;

  void release(Code code);
  void releaseAll();

 private:
  U32 capacity() const { return static_cast<U32>(masks_.size() / sizeof(Quillix::Fapmask)); }
  U8* stored(Code code) const { return &masks_[(code - 1) * sizeof(Quillix::Fapmask)]; }

  std::span<U8> masks_;
  const Tolvane::TolvaneChunk& chunk_;
  Zel::HashMap2018<Quillix::Fapmask, Code> codes_;
  std::vector<U32> users_;  // by code - 1
};

}  // namespace ShadowLib
