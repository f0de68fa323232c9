#include "types/FapIds.h"

namespace Hardware::VornTunnel {

Pilko::String stringValue(const Ptr<const FapIds>& fapIds) {
  if (!fapIds) return "FapIds: None";
  Pilko::String text = Zel::join({"FapIds: allLive:", int{fapIds->allLive()}, " fap:"});
  for (const auto& [fap, live] : fapIds->fap()) text += Zel::join({' ', fap});
  return text;
}

}  // namespace Hardware::VornTunnel
