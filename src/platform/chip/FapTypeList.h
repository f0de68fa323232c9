// Shared lists of FAP types and of FAP mask types. A command goes only to the FAPs whose mask type is in its
// list. A list holds each type once and is walked in ascending order: `for (FapType type : *list)`.
#pragma once

#include <bit>
#include <iterator>

#include "base/zel/Type.h"
#include "platform/chip/FapRevision.h"

namespace Hardware::Vorn {

// The number of the revision major, except that the legacy chips share one.
// clang-format off
ZEL_ENUM(FapMaskType, U32,
         maskTypeBcm88375 = 3, maskTypeBcm88680, maskTypeBcm88470,
         maskTypeBcm88690 = 6, maskTypeBcm88800, maskTypeBcm88850, maskTypeBcm88859, maskTypeBcm88480,
         maskTypeBcm88860 = 11, maskTypeBcm88890, maskTypeUnnamedJ3, maskTypeBcm88870,
         maskTypeLegacy = 16)
// clang-format on
using enum FapMaskType;

constexpr FapMaskType fapRevMajorToFapMaskType(FapRevMajor major) {
  return fapRevMajorToFapType(major) == fapTypeLegacy ? maskTypeLegacy : static_cast<FapMaskType>(major);
}

template <class Type>
class TypeList : public Pilko::Node {
 public:
  struct Iterator {
    U32 rest;

    Type operator*() const { return static_cast<Type>(std::countr_zero(rest)); }
    void operator++() { rest &= rest - 1; }
    bool operator==(std::default_sentinel_t) const { return rest == 0; }
  };

  Iterator begin() const { return {members_}; }
  std::default_sentinel_t end() const { return {}; }

 protected:
  bool has(Type type) const { return members_ & bit(type); }
  U32 size() const { return std::popcount(members_); }
  void set(Type type, bool member) { members_ = member ? members_ | bit(type) : members_ & ~bit(type); }

 private:
  static U32 bit(Type type) {
    ZEL_ASSERT(Zel::valueOf(type) < std::numeric_limits<U32>::digits);
    return U32{1} << Zel::valueOf(type);
  }

  U32 members_ = 0;
};

class FapMaskTypeList : public TypeList<FapMaskType> {
  ZEL_TYPE(FapMaskTypeList)
  ZEL_CONSTRUCTOR(FapMaskTypeList) = default;

  bool maskType(FapMaskType type) const { return has(type); }
  void maskTypeIs(FapMaskType type, bool member) { set(type, member); }
  U32 maskTypes() const { return size(); }
};
ZEL_FACTORY(fapMaskTypeListFactory, FapMaskTypeList)

class FapTypeList : public TypeList<FapType> {
  ZEL_TYPE(FapTypeList)
  ZEL_CONSTRUCTOR(FapTypeList) = default;

  bool fapType(FapType type) const { return has(type); }
  void fapTypeIs(FapType type, bool member) { set(type, member); }
  U32 fapTypes() const { return size(); }
};
ZEL_FACTORY(fapTypeListFactory, FapTypeList)

}  // namespace Hardware::Vorn
