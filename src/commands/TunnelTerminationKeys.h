// The three kinds of tunnel-termination entry (IPv4, GRE and IPv6 destination) as TCAM rows, and back.
//
// Only the second generation has the layouts of IPv4 entries, and of IPv6 VXLAN and VRF-selection entries: a
// valid one for the first ends the process. An invalid entry is never looked at.
#pragma once

#include "platform/chip/FapRevision.h"
#include "types/TcamTypes.h"

namespace Hardware::VornTunnel {

// Each writes one row at `buf`; `mask` selects the mask row of the first generation. The database's prefix
// replaces the top bits of the key.
void ip4TcamWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf, TcamEntryType entryType,
                            const Ip4TcamHwEntryInfo& info, bool mask, bool valid, U32 prefixLen,
                            U32 prefixBits);
void greTcamWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf, Qenet::IpAddr localTepIp,
                            Qenet::IpAddr remoteTepIp, Oma::VrfId underlayVrfId, bool mask, bool valid);
void ip6TunnelDipTcamBankEntryWriteToBuf(const Vorn::FapRevision& fapRev, U8* buf, TcamEntryType entryType,
                                         const Ip6TcamHwEntryInfo& info, bool mask, bool valid, U32 prefixLen,
                                         U32 prefixBits);

// Raises the range error for an entry that has no image under the revision: one of no encoding, or a valid
// one of a type that the revision's generation lacks, of an IPv6 destination without a prefix length, or with
// a field wider than its place in the key.
void checkTunnelTerminationEntry(const Vorn::FapRevision& fapRev, TcamEntryType entryType, bool valid,
                                 const Ip6TcamHwEntryInfo& ip6Info);

// Each fills the six words of `data` and of `mask` with the entry in the stored form.
void ip4EncodeTcamEntryData(const Vorn::FapRevision& fapRev, U32* data, U32* mask, TcamEntryType entryType,
                            const Ip4TcamHwEntryInfo& info, U32 prefixLen, U32 prefixBits);
void greEncodeTcamEntryData(const Vorn::FapRevision& fapRev, U32* data, U32* mask,
                            const Qenet::IpAddr& localTepIp, const Qenet::IpAddr& remoteTepIp,
                            const Oma::VrfId& underlayVrfId);
void ip6TunnelDipEncodeTcamEntryData(const Vorn::FapRevision& fapRev, U32* data, U32* mask,
                                     TcamEntryType entryType, const Ip6TcamHwEntryInfo& info, U32 prefixLen,
                                     U32 prefixBits);

// The care mask of an IPv6 key. `prefixLen` is that of the destination, from 1 to 128.
void createIp6TunnelDipTcamMask(ChipType chipType, U32* mask, TcamEntryType entryType, U8 tcMask,
                                U8 labelMask, U8 prefixLen);

// The second generation passes its one row twice. A row does not record its entry type, so the caller names
// it; yet every IPv4 entry comes back as a VRF selection, and an IPv6 one as what its key shows it to be.
TcamHwShadowEntry tunnelTerminationTcamEntryDecode(TcamEntryType entryType, const Vorn::FapRevision& fapRev,
                                                   const U8* dataRow, const U8* maskRow);

// Whether the decoder takes the rows, which it ends the process on where no write could have made them.
bool tunnelTerminationTcamRowsDecodable(const Vorn::FapRevision& fapRev, const U8* dataRow,
                                        const U8* maskRow);

// Each reads the stored entry that starts at bit `startOffset`.
TcamHwShadowEntry ip4TcamEntryDecodeData(const Vorn::FapRevision& fapRev, const U32* data, const U32* mask,
                                         U32 startOffset);
TcamHwShadowEntry greTcamEntryDecodeData(const Vorn::FapRevision& fapRev, const U32* data, const U32* mask,
                                         U32 startOffset);
TcamHwShadowEntry ip6TunnelDipTcamEntryDecodeData(const Vorn::FapRevision& fapRev, const U32* data,
                                                  const U32* mask, U32 startOffset, TcamEntryType entryType);

}  // namespace Hardware::VornTunnel
