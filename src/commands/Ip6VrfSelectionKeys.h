// IPv6 VRF-selection entries as TCAM rows, and back. The key (DSCP, label and source prefix) has 320 bits, so
// an entry takes the same index in two consecutive banks. Only the second generation has the layout: a valid
// entry for the first ends the process.
#pragma once

#include "platform/chip/FapRevision.h"
#include "types/TcamTypes.h"

namespace Hardware::VornTunnel {

// Raises the range error for an entry that the revision cannot hold: any on the first generation, or a valid
// one with a label wider than its place in the key.
void checkIp6VrfSelectionEntry(const Vorn::FapRevision& fapRev, bool valid,
                               const Ip6VrfSelectionTcamHwEntryInfo& info);

// Writes the row of one half at `buf`.
void ip6VrfSelectionTcamWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf, bool valid,
                                        bool programSecondBank, const Ip6VrfSelectionTcamHwEntryInfo& info);

// Fills the six words of `data` and of `mask` with one half in the stored form.
void ip6VrfSelectionEncodeTcamEntryData(const Vorn::FapRevision& fapRev, U32* data, U32* mask,
                                        bool programSecondBank, const Ip6VrfSelectionTcamHwEntryInfo& info);

// The ten words of the care mask. A `maskLen` of 0 or above 128 matches every source.
void createIp6VrfSelectionTcamMask(ChipType chipType, U32* mask, U8 tcMask, U8 labelMask, U8 maskLen);

// All zeros unless both halves are valid.
Ip6VrfSelectionTcamHwEntryInfo ip6VrfSelectionTcamEntryDecode(const Vorn::FapRevision& fapRev,
                                                              const U8* dataRow1, const U8* maskRow1,
                                                              const U8* dataRow2, const U8* maskRow2);

Ip6VrfSelectionTcamHwEntryInfo ip6VrfSelectionTcamEntryDecodeData(const Vorn::FapRevision& fapRev,
                                                                  const U32* data1, const U32* mask1,
                                                                  const U32* data2, const U32* mask2);

}  // namespace Hardware::VornTunnel
