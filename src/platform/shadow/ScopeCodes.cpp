/*
 * Counts each code's users in process memory, while the masks themselves stay in the chunk. A new
 * mask is stored before adopt() counts its code, since adopt() reads it back to index it.
 */
#include "platform/shadow/ScopeCodes.h"

#include <algorithm>

#include "base/zel/Assert.h"

namespace ShadowLib {

using Quillix::Fapmask;

static_assert(std::is_trivially_copyable_v<Fapmask> && sizeof(Fapmask) == 16);

Fapmask ScopeCodes::fapmask(Code code) const {
  Fapmask fapmask;
  std::memcpy(&fapmask, stored(code), sizeof fapmask);
  return fapmask;
}

ScopeCodes::Code ScopeCodes::acquire(const Fapmask& fapmask) {
  if (const Code* code = codes_.find(fapmask)) {
    ++users_[*code - 1];
    return *code;
  }
  ZEL_SASSERT(spare() > 0, "an exact-match table has entries for more than ", capacity(), " sets of FAPs");
  // The lowest code without users: counts of 3, 0, 1 give 2, and 3, 1 give 3.
  const auto code = static_cast<Code>(std::ranges::find(users_, 0) - users_.begin() + 1);
  chunk_.willStore(stored(code), sizeof fapmask);
  std::memcpy(stored(code), &fapmask, sizeof fapmask);
  adopt(code);
  return code;
}

void ScopeCodes::adopt(Code code) {
  ZEL_SASSERT(code <= capacity(), "an exact-match table in local memory is corrupt");
  if (users_.size() < code) users_.resize(code);
  if (users_[code - 1]++ == 0) codes_.tryEmplace(fapmask(code), code);
}

bool ScopeCodes::adoptable(Code code) const {
  // Comes first, as stored() would reach outside the masks for these codes.
  if (code == none || code > capacity()) return false;
  if (code <= users_.size() && users_[code - 1] > 0) return true;
  const Fapmask mask = fapmask(code);
  const Code* holder = codes_.find(mask);
  return !mask.empty() && (!holder || *holder == code);
}

void ScopeCodes::release(Code code) {
  // The mask's bytes stay, but acquire() may now overwrite them with another mask.
  if (--users_[code - 1] == 0) codes_.erase(fapmask(code));
}

void ScopeCodes::releaseAll() {
  codes_.clear();
  users_.clear();
}

}  // namespace ShadowLib
