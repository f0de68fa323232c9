#include "types/OutAcIndex.h"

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
