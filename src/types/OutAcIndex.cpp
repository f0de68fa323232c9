#include "types/OutAcIndex.h"

#include <algorithm>
#include <utility>

#include "base/zel/Assert.h"
#include "platform/agent/EedbAcFormat.h"

ZEL_SOURCE("OutAcTypes")

namespace Hardware::VornTunnel {

Vorn::Outlif OutAcIndex::localOutlif(Vorn::FapType fapType) const {
  if (*this == invalid()) return Vorn::Outlif::null();
  const U32 outlif = EedbAcConstants::acBaseIndex(fapType) + value();
  ZEL_ASSERT(outlif >= value());
  return outlif;
}

OutAcIndex localOutlifToOutAcIndex(Vorn::Outlif localOutlif, Vorn::FapType fapType) {
  ZEL_SASSERT(localOutlif.valid(), "localOutlif is not valid");
  const U32 baseIndex = EedbAcConstants::acBaseIndex(fapType);
  ZEL_SASSERT(localOutlif.value() >= baseIndex, "localOutlif is out of the VornTunnel managed outAc range");
  return localOutlif.value() - baseIndex;
}

OutAcIndexSet::OutAcIndexSet(std::string_view) {
  ZEL_FAIL("No String constructor for OutAcIndexSet - has collection");
}

std::vector<OutAcIndexSet::Entry>::const_iterator OutAcIndexSet::place(OutAcIndex index) const {
  return std::ranges::lower_bound(acIndex_, index, {}, &Entry::first);
}

std::vector<OutAcIndexSet::Entry>::iterator OutAcIndexSet::place(OutAcIndex index) {
  return std::ranges::lower_bound(acIndex_, index, {}, &Entry::first);
}

bool OutAcIndexSet::acIndexHas(OutAcIndex index) const {
  const auto at = place(index);
  return at != acIndex_.end() && at->first == index;
}

// A set is built in ascending order, so an entry is almost always added at the end: that needs no search.
void OutAcIndexSet::acIndexIs(OutAcIndex index, bool flag) {
  if (acIndex_.empty() || acIndex_.back().first < index) return acIndex_.push_back({index, flag});
  const auto at = place(index);
  if (at != acIndex_.end() && at->first == index) {
    at->second = flag;
  } else {
    acIndex_.insert(at, {index, flag});
  }
}

void OutAcIndexSet::acIndexDel(OutAcIndex index) {
  const auto at = place(index);
  if (at != acIndex_.end() && at->first == index) acIndex_.erase(at);
}

U64 OutAcIndexSet::hash(U64) const {
  Zel::raise<Zel::UnhashableError>(Zel::typeName<OutAcIndexSet>(), " is not hashable");
}

std::ostream& operator<<(std::ostream& out, const OutAcIndexSet& set) {
  out << Zel::typeName<OutAcIndexSet>() << "(acIndex={";
  const char* separator = "";
  for (const auto& [index, flag] : set.acIndex()) {
    out << std::exchange(separator, ", ") << index << ": " << Zel::toText(flag);
  }
  return out << "})";
}

}  // namespace Hardware::VornTunnel
