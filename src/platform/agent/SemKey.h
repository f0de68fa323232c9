// The key of an exact-match entry: its type and 128 bits, and how it reaches a chip. SemKeyViews.h names the
// bits of each type.
#pragma once

#include <bit>

#include "base/asic/ChipType.h"
#include "platform/agent/SemPayload.h"
#include "platform/mdb/TableIds.h"

namespace Hardware::VornTunnel {

// A type's name is also that of its table in the shadow memory, so neither may change.
ZEL_ENUM(SemKeyType, U32, isemTunnel, isemTunnelManaged, isemTunnelEncoded, isemTunnelEncodedManaged,
         isemInAc, isemTunnelP2P, isemMplsLabel, isemMplsLabelManaged, isemPimBidir, isemTapAggMplsTerm,
         isemTapAggVxlanTerm, isemTcamSharing, isemVxlanVtep, isemVxlanVni, isemInnerEth, isemVxlanVtep6Msb,
         isemVxlanVtep6Lsb, isemVxlanMcastSgi, isemInnerEthVlan, isemIpsecTunnelId, isemVxlanUdpEsp,
         esemVsiVd, esemCvidVdFodo, esemGlobInLifVd, isemVplsGlobInLifVid, isemVxlanVni2Vrf, isemUsidEm16,
         esemLocalOutlif)

inline constexpr U32 numSemKeyTypes = Zel::valueOf(SemKeyType::esemLocalOutlif) + 1;

// A key's bits as the shadow stores them, least significant byte first.
using SemKeyStruct = std::array<U8, 2 * sizeof(U64)>;

class SemKey {
  ZEL_VALUE(SemKey)
  ZEL_FIELD(keyType, SemKeyType)
  ZEL_FIELD(low, U64)
  ZEL_FIELD(high, U64)

  constexpr explicit SemKey(SemKeyType keyType, U64 low = 0, U64 high = 0)
      : keyType_(keyType), low_(low), high_(high) {}
  constexpr SemKey(SemKeyType keyType, const SemKeyStruct& bytes)
      : SemKey(keyType, std::bit_cast<Words>(bytes)[0], std::bit_cast<Words>(bytes)[1]) {}

  constexpr SemKeyStruct bytes() const { return std::bit_cast<SemKeyStruct>(Words{low_, high_}); }

  // Only a VNI key names a core. Every other key is the same on all cores, and answers 0.
  bool isConvergentAcrossCore() const { return keyType_ != SemKeyType::isemVxlanVni; }
  U8 localCoreId() const;

  // The table that a key is written to. What goes to ISEM-2 is copied to ISEM-3 by whoever writes it.
  static VornMdb::PhysicalTableId physicalTableIdForKeyType(SemKeyType keyType);
  VornMdb::PhysicalTableId physicalTableId() const { return physicalTableIdForKeyType(keyType_); }

  // The variant of IsemMgmtReq or EsemMgmtReq that carries the key to one table.
  U8 asicUtilsVariant(Vorn::FapRevMajor major, VornMdb::PhysicalTableId table) const;

  // The key field of a first-generation request. An ISEM key wider than that is folded into it.
  U64 hwKey(ChipType chipType) const;
  // Whether the first generation's ISEM has a key field for this key.
  bool hasHwKey() const;

  // The result of an ISEM entry with this key: an in-LIF's offset on the revision in the in-LIF layout of
  // that FAP type, or the payload's number.
  U32 hwPayload(const SemPayload& payload, Vorn::FapType inLifLayout, Vorn::FapRevMajor major,
                const Ptr<const FapRevProperties>& properties) const;
  // Whether the in-LIF that the payload names, if any, exists on the revision.
  bool hasHwPayload(const SemPayload& payload, Vorn::FapType inLifLayout, Vorn::FapRevMajor major,
                    const Ptr<const FapRevProperties>& properties) const;

 private:
  using Words = std::array<U64, 2>;
};

}  // namespace Hardware::VornTunnel
