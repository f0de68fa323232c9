/*
 * Narrows the comparison of the shared LEM's shadow to one VPWS key format, decoding each raw
 * entry by chip type to decide.
 */
#include "sem/LemTable.h"

namespace Hardware::VornTunnel {

constexpr U8 vpwsKeyType = 3;
constexpr U8 ownVpwsFormat = 1;

LemTable::LemTable(const Pilko::String& name, Ptr<const Vorn::Status> vornStatus,
                   const Ptr<const VornMdb::CapabilitiesStatus>& capabilities, const Pilko::String& label,
                   const Ptr<const Routing::Hardware::RouteStatus>& routeStatus,
                   const Ptr<const Routing6::Hardware::RouteStatus>& route6Status, bool flag)
    : Vorn::LemTable(name, std::move(vornStatus), capabilities, label, routeStatus, route6Status, flag) {
  handleInitialized();
}

bool LemTable::ignoreEntryTypeInDiff(U32 index, ChipType chipType) const {
  const LemCpuRequest request = Vorn::lemRequestRawToLemCpuRequestChipType(chipType, rawEntry(index));
  // Either mismatch ignores the entry: key type 3 with format 1 yields false and is compared, type
  // 3 with format 2 is not.
  return request.lemKeyType() != vpwsKeyType || request.lemKeyVpwsVpwsFmt() != ownVpwsFormat;
}

}  // namespace Hardware::VornTunnel
