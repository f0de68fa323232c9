// The numbers of FAPs, of their cores and of their ports, and the values that locate a port or a core. Each
// starts as its "none" value, which is therefore what an absent entry of a map reads as.
#pragma once

#include "base/zel/Enum.h"
#include "base/zel/Value.h"
#include "platform/chip/Fapmask.h"

namespace Hardware::Vorn {

struct FapId : Zel::Integer<FapId, U16> {
  using Integer::Integer;
  static constexpr U16 initial = 2048;

  constexpr FapId(Quillix::FapId fap) : Integer(fap.value()) {}

  // The highest id of a real FAP.
  static constexpr FapId max() { return 2044; }
  // Stands for what all FAPs have in common.
  static constexpr FapId common() { return 2046; }
  // Matches any FAP in a key.
  static constexpr FapId any() { return 2047; }
  static constexpr FapId null() { return initial; }

  // The id in a mask: the low 8 bits, so null() becomes FAP 0. Above 128 it raises the range error.
  constexpr Quillix::FapId toQuillix() const { return static_cast<U8>(value()); }
};

struct LocalCoreId : Zel::Integer<LocalCoreId, U16> {
  using Integer::Integer;
  static constexpr U16 initial = 6;
  static constexpr Zel::Bounds bounds{0, initial,
                                      "Hardware::Vorn::LocalCoreId::value < Hardware::Vorn::LocalCoreId::min "
                                      "or > Hardware::Vorn::LocalCoreId::null not allowed"};

  static constexpr LocalCoreId min() { return 0; }
  static constexpr LocalCoreId all() { return 2; }
  static constexpr LocalCoreId null() { return initial; }
};

inline constexpr U8 maxCoresPerFap = 2;

// The cores that a command is written to.
ZEL_ENUM(CoreInfo, U8, core0, core1, allCores = 4)

// Any id but 0, 1 and all() ends the process.
CoreInfo localCoreIdToCoreInfo(LocalCoreId core);

// A port's number on its FAP.
struct FapPortId : Zel::Integer<FapPortId, U32> {
  using Integer::Integer;
  static constexpr U32 count = 256;
  static constexpr U32 initial = count;

  static constexpr FapPortId null() { return initial; }
};

// A port's number in the whole system.
struct SystemPhyPortId : Zel::Integer<SystemPhyPortId, U16> {
  using Integer::Integer;
  static constexpr U16 initial = 0x7fff;

  static constexpr SystemPhyPortId null() { return initial; }
};

// The in-LIF feature TCAM of one core of one FAP.
struct SystemTcamId : Zel::Integer<SystemTcamId, U16> {
  using Integer::Integer;
  static constexpr U16 initial = 2048;

  static constexpr SystemTcamId of(Quillix::FapId fap, LocalCoreId core) {
    return fap.value() * maxCoresPerFap + core.value();
  }
  static constexpr SystemTcamId null() { return initial; }
};

// One core of one FAP.
class CoreMap {
  ZEL_VALUE(CoreMap)
  ZEL_FIELD(fapId, FapId)
  ZEL_FIELD(localCoreId, LocalCoreId)

  constexpr CoreMap(FapId fapId, LocalCoreId localCoreId) : fapId_(fapId), localCoreId_(localCoreId) {}

  // The core in the high half, the FAP in the low one: 0x60800 for none.
  constexpr U32 value() const { return U32{localCoreId_.value()} << 16 | fapId_.value(); }
};

// What owns one instance of a resource that every core has.
using SystemResourceInstance = CoreMap;

// Where a port lies.
class PortMap {
  ZEL_VALUE(PortMap)
  ZEL_FIELD(fapId, FapId)
  ZEL_FIELD(fapPortId, FapPortId)
  ZEL_FIELD(localCoreId, LocalCoreId)

  constexpr PortMap(FapId fapId, FapPortId fapPortId, LocalCoreId localCoreId)
      : fapId_(fapId), fapPortId_(fapPortId), localCoreId_(localCoreId) {}
};

}  // namespace Hardware::Vorn
