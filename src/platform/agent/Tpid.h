// The six global tag protocol identifiers, and the three registers that hold two each.
#pragma once

#include "base/pilko/Bits.h"
#include "base/zel/Integer.h"

namespace Hardware::Vorn {

struct TpidIndex : Zel::Integer<TpidIndex, U8> {
  using Integer::Integer;
  static constexpr U8 min = 0;
  static constexpr U8 count = 6;
  static constexpr U8 null = count;
  static constexpr U8 initial = null;
  static constexpr Zel::Bounds bounds{
      min, null,
      "Hardware::Vorn::TpidIndex::value < Hardware::Vorn::TpidIndex::min or > "
      "Hardware::Vorn::TpidIndex::null not allowed"};
};

}  // namespace Hardware::Vorn

namespace Hardware::VornTunnel {

struct TpidValue : Zel::Integer<TpidValue, U16> {
  using Integer::Integer;
};

// Register r holds TPIDs 2r and 2r + 1.
struct TpidRegIndex : Zel::Integer<TpidRegIndex, U8> {
  using Integer::Integer;
  static constexpr U8 tpidsPerRegister = 2;
  static constexpr U8 count = Vorn::TpidIndex::count / tpidsPerRegister;
};

struct TpidRegValue : Zel::Integer<TpidRegValue, U32> {
  using Integer::Integer;
  constexpr TpidRegValue(TpidValue even, TpidValue odd)
      : Integer(even.value() | U32{odd.value()} << tpidBits) {}

  constexpr TpidValue even() const { return Pilko::bitsOf(value(), 0, tpidBits); }
  constexpr TpidValue odd() const { return Pilko::bitsOf(value(), tpidBits, tpidBits); }

 private:
  static constexpr unsigned tpidBits = 16;
};

}  // namespace Hardware::VornTunnel
