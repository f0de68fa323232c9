// The place of an out-AC among those of its FAP, and sets of such places. On the first generation two
// consecutive indices share one EEDB entry: the even one is its AC0, the odd one its AC1.
#pragma once

#include <vector>

#include "platform/chip/FapRevision.h"
#include "platform/chip/Outlif.h"

namespace Hardware::VornTunnel {

struct OutAcIndex : Zel::Integer<OutAcIndex, U32> {
  using Integer::Integer;
  static constexpr U32 initial = 0xffffffff;
  static constexpr U32 acsPerEntry = 2;

  static constexpr OutAcIndex invalid() { return initial; }
  // Asks an allocator for any free index.
  static constexpr OutAcIndex anyIndex() { return initial; }

  constexpr bool isAc0() const { return value() % acsPerEntry == 0; }
  // The number of the EEDB entry that holds the out-AC.
  constexpr U32 eedbEntry() const { return value() / acsPerEntry; }

  // Null for invalid().
  Vorn::Outlif localOutlif(Vorn::FapType fapType) const;
};

// The inverse of localOutlif. An out-LIF that is no out-AC's ends the process.
OutAcIndex localOutlifToOutAcIndex(Vorn::Outlif localOutlif, Vorn::FapType fapType);

// Indices in ascending order, each with its flag. A start builds one of thousands and copies it into each
// machine that holds it, so the entries lie in one array.
class OutAcIndexSet {
 public:
  using Entry = std::pair<OutAcIndex, bool>;

  OutAcIndexSet() = default;
  // There is no reading a set back from its text: this ends the process.
  explicit OutAcIndexSet(std::string_view text);
  static constexpr bool zelTravelsAsObject = true;

  const std::vector<Entry>& acIndex() const { return acIndex_; }
  bool acIndexHas(OutAcIndex index) const;
  void acIndexIs(OutAcIndex index, bool flag);
  void acIndexDel(OutAcIndex index);
  void acIndexDelAll() { acIndex_.clear(); }

  explicit operator bool() const { return !acIndex_.empty(); }
  bool operator==(const OutAcIndexSet&) const = default;
  bool isEq(const OutAcIndexSet& other) const { return *this == other; }
  // Raises the error for unhashable types.
  U64 hash(U64 seed = 0) const;

 private:
  // The first entry whose index is not below `index`.
  std::vector<Entry>::iterator place(OutAcIndex index);
  std::vector<Entry>::const_iterator place(OutAcIndex index) const;

  std::vector<Entry> acIndex_;
};

std::ostream& operator<<(std::ostream& out, const OutAcIndexSet& set);

}  // namespace Hardware::VornTunnel
