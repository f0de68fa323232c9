#include "commands/FapMaskTypes.h"

#include <span>

ZEL_SOURCE("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

using enum Vorn::FapMaskType;
using MaskTypes = std::span<const Vorn::FapMaskType>;

constexpr Vorn::FapMaskType legacy[] = {maskTypeLegacy};
constexpr Vorn::FapMaskType jericho[] = {maskTypeBcm88375, maskTypeBcm88680, maskTypeBcm88470};
constexpr Vorn::FapMaskType jericho2[] = {maskTypeBcm88690, maskTypeBcm88800, maskTypeBcm88850,
                                          maskTypeBcm88859, maskTypeBcm88480};
constexpr Vorn::FapMaskType j3[] = {maskTypeBcm88860, maskTypeBcm88890, maskTypeUnnamedJ3, maskTypeBcm88870};

Ptr<Vorn::FapMaskTypeList> listOf(std::initializer_list<MaskTypes> groups) {
  auto list = Vorn::fapMaskTypeListFactory();
  for (const MaskTypes group : groups) {
    for (const Vorn::FapMaskType type : group) list->maskTypeIs(type, true);
  }
  return list;
}

}  // namespace

Ptr<Vorn::FapMaskTypeList> getFapMaskType(const std::vector<Vorn::FapMaskType>& maskTypes) {
  return listOf({maskTypes});
}

Ptr<Vorn::FapMaskTypeList> fapTypeToFapMaskTypeList(Vorn::FapType fapType) {
  switch (fapType) {
    case Vorn::fapTypeLegacy: return listOf({legacy});
    case Vorn::fapTypeJericho: return listOf({jericho});
    case Vorn::fapTypeJericho2: return listOf({jericho2});
    case Vorn::fapTypeJ3: return listOf({j3});
    default: ZEL_FAIL("false", "Unknown fapType ", fapType);
  }
}

Ptr<Vorn::FapMaskTypeList> newBothGenerationsMaskTypes() { return listOf({jericho, jericho2}); }

const FapMaskTypes& noMaskTypes() {
  static const FapMaskTypes list = listOf({});
  return list;
}

const FapMaskTypes& firstGenerationMaskTypes() {
  static const FapMaskTypes list = listOf({jericho});
  return list;
}

const FapMaskTypes& secondGenerationMaskTypes() {
  static const FapMaskTypes list = listOf({jericho2});
  return list;
}

const FapMaskTypes& bothGenerationsMaskTypes() {
  static const FapMaskTypes list = newBothGenerationsMaskTypes();
  return list;
}

void fillGen3FapMaskType(std::vector<Vorn::FapMaskType>& maskTypes) {
  maskTypes.insert(maskTypes.end(), std::begin(jericho), std::end(jericho));
}

}  // namespace Hardware::VornTunnel
