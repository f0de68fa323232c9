/*
 * Finds the place of an ingress VLAN edit in the IVECT table, and converts a row's command indices
 * to and from text. On the second generation hwIndex and hwField must be used together, as eight
 * profiles share a row number.
 */
#include "platform/agent/Ivec.h"

#include <algorithm>
#include <utility>

#include "accessors/Field.h"
#include "base/zel/Assert.h"

namespace Hardware::VornTunnel {

using Vorn::FapType, Vorn::fapTypeJericho;

bool IvectIndex::isHwValid(FapType fapType) const {
  const U32 limit = fapType == fapTypeJericho ? profilesPerRow : Vorn::IveProfile::null;
  return iveProfile_ < limit && ingressHwVlanTagFormat(fapType, vlanTagFormat_);
}

// From the lowest bit: the profile or its group of eight (3 bits), the tag format (4 or 5), the L2CP flag.
U32 IvectIndex::hwIndex(FapType fapType) const {
  ZEL_SASSERT(isHwValid(fapType), *this, " does not exist on ", fapType);
  const U32 tagFormat = *ingressHwVlanTagFormat(fapType, vlanTagFormat_);
  if (fapType == fapTypeJericho) return iveProfile_.value() | tagFormat << 3 | packetIsMEFL2CP_ << 7;
  // Profile 13 with tag format code 2 and no L2CP flag gives 1 + 16 = row 17, and hwField picks
  // field 5 in it.
  return iveProfile_.value() / profilesPerRow | tagFormat << 3 | packetIsMEFL2CP_ << 8;
}

U32 IvectIndex::hwField(FapType fapType) const {
  if (fapType == fapTypeJericho) return fieldId(Field::ivec);
  // Relies on the ids of the row's eight fields being consecutive.
  return fieldId(Field::ivec0) + iveProfile_.value() % profilesPerRow;
}

IvectWriteCmdData::IvectWriteCmdData(std::string_view text) {
  Zel::ListReader reader(text, "[", ']');
  // Each pair opens one bracket, and the list another.
  for (auto pairs = std::ranges::count(text, '[') - 1; pairs > 0; --pairs) {
    std::array<U8, 2> pair{};
    Zel::readItem(reader, {}, pair);
    // A position that comes twice keeps the later index.
    entryIvecsIs(pair[0], pair[1]);
  }
  reader.finish();
}

std::ostream& operator<<(std::ostream& out, const IvectWriteCmdData& data) {
  const char* separator = "";
  out << '[';
  // The map yields ascending positions, whatever order they were set in.
  for (const auto& [position, ivecIndex] : data.entryIvecs_) {
    out << std::exchange(separator, ", ") << Zel::toText(std::array{position, ivecIndex});
  }
  return out << ']';
}

}  // namespace Hardware::VornTunnel
