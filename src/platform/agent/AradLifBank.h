// One of the four banks of the in-LIF table, or none.
#pragma once

#include "base/zel/Integer.h"
#include "platform/chip/FapRevision.h"

namespace Hardware::VornTunnel {

struct AradLifBank : Zel::Integer<AradLifBank, U8> {
  using Integer::Integer;
  static constexpr U8 count = 4;
  static constexpr U8 initial = count;
  static constexpr Zel::Bounds bounds{0, count, "Hardware::VornTunnel::AradLifBank::value > 4 not allowed"};

  // The well-known attachment circuits, which ports default to.
  static constexpr AradLifBank lifBankPortDefault() { return 0; }
  // All other well-known entries.
  static constexpr AradLifBank lifBankWellKnown() { return 1; }
  // The attachment circuits that applications request.
  static constexpr AradLifBank lifBankAc() { return 2; }
  // The tunnel terminations that applications request.
  static constexpr AradLifBank lifBankTunnel() { return 3; }
  // One past the last bank, and the bank of a null index.
  static constexpr AradLifBank lifBankMax() { return count; }

  // Whether the in-LIF shadow keeps the bank's entries.
  constexpr bool managedByVornTunnel() const { return *this >= lifBankWellKnown() && *this < lifBankMax(); }
  // Whether the bank's entries have room for additional data.
  constexpr bool useExtendedLif() const { return *this >= lifBankAc() && *this < lifBankMax(); }
};

// The bank of the VTEP entries, for the oldest FAP type in the system.
constexpr AradLifBank vtepLifBank(Vorn::FapType fapType) {
  return fapType == Vorn::fapTypeJericho2 ? AradLifBank::lifBankTunnel() : AradLifBank::lifBankWellKnown();
}

}  // namespace Hardware::VornTunnel
