// Where an entry lies in the TCAM.
//
// A FAP has 12 banks. An entry owns two consecutive rows of its bank, the data row and the mask row, though
// the second generation keeps both images in the first. Each bank has two action banks.
#pragma once

#include "base/asic/ChipType.h"

namespace Hardware::VornTunnel {

inline constexpr U32 tcamRowsPerEntry = 2;
inline constexpr U32 actionBanksPerTcamBank = 2;

// The entries of each bank of the chip.
U32 tcamBankEntries(ChipType chipType);

// The row of the bank table. A bank or an entry that the chip lacks ends the process.
U32 tcamEntryOffset(ChipType chipType, U8 bankId, U32 entryIndex, bool mask);

// The action bank as software, and so every shadow, numbers it.
constexpr U8 getActionBankId(U8 bank, bool isAction0) {
  return actionBanksPerTcamBank * bank + (isAction0 ? 0 : 1);
}

// The action bank as the chip numbers it: most second-generation chips swap the two of a pair. A bank that
// the chip lacks ends the process.
U8 swTcamBankToHwActionBankId(ChipType chipType, U8 bank, bool isAction0);

}  // namespace Hardware::VornTunnel
