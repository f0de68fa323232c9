// A bank of the egress encapsulation database (EEDB).
#pragma once

#include "base/zel/Assert.h"
#include "base/zel/Integer.h"
#include "platform/chip/FapRevision.h"

namespace Hardware::Vorn {

struct EedbBank : Zel::Integer<EedbBank, U32> {
  using Integer::Integer;
  static constexpr U32 initial = 0xffffffff;
  // The banks that every first-generation chip has, so that a bank means the same on all of them.
  static constexpr U32 count = 18;

  static constexpr EedbBank notAllocated() { return initial; }
  constexpr bool isAllocated() const { return value() != initial; }

  // The array index of the bank's entries. Jericho2 addresses its whole EEDB as one array.
  U32 physicalBankId(const FapRevision& revision) const {
    if (revision.fapType() >= fapTypeJericho2) return 0;
    ZEL_SASSERT(value() < count, "No EEDB bank ", value(), " on ", revision.chipType());
    return value();
  }
};

}  // namespace Hardware::Vorn
