// The databases that share a FAP's TCAM banks. The top bits of a key hold its database's prefix, which keeps
// the entries of one from matching the lookups of another.
#pragma once

#include "base/asic/ChipType.h"
#include "base/zel/Members.h"
#include "platform/chip/FapId.h"

namespace VornTcam {

ZEL_ENUM(Database, U16, none, ip4TunnelTermination = 136, ip6TunnelTermination = 137, inLifFeature = 160)

inline constexpr U8 numTcamBanks = 12;
// Bit b stands for bank b.
using TcamBankMap = U16;

// A field of a database's key.
struct TcamQualifier : Zel::Integer<TcamQualifier, U16> {
  using Integer::Integer;
};

// The bit of the in-LIF feature key that two features share.
inline constexpr TcamQualifier sharedFeatureBitQualifier = 454;

// What an entry of the in-LIF feature database switches on.
struct InLifFeatureType : Zel::Integer<InLifFeatureType, U8> {
  using Integer::Integer;
  static constexpr U8 arp = 5;
  static constexpr U8 evpnMplsBumFilter = 6;
  static constexpr U8 vlanEtreeRole = 43;
  // The two that share a bit: it is set in an entry of the first and clear in one of the second.
  static constexpr U8 sharedBitSet = 14;
  static constexpr U8 sharedBitClear = 40;
};

class TcamDbInfo : public Pilko::Node {
  ZEL_TYPE(TcamDbInfo)
  ZEL_CONSTRUCTOR(TcamDbInfo, Database database) : database_(database) {}
  ZEL_INPUT(database, Database)
  ZEL_ATTR(prefixLen, U32, 0)
  ZEL_ATTR(prefixBits, U32, 0)
  // The qualifiers count only while this is set.
  ZEL_ATTR(enabled, bool, true)
  ZEL_SET(qualifier, TcamQualifier)
};

class TcamDbStatusDir : public Pilko::Node {
  ZEL_TYPE(TcamDbStatusDir)
  ZEL_CONSTRUCTOR(TcamDbStatusDir) = default;
  ZEL_OWNED_MAP(dbInfo, Database, TcamDbInfo)
};

// The process's view of the databases. They are laid out alike on every chip that has a TCAM layout.
class TcamDbStatusInterface {
 public:
  static const TcamDbStatusInterface& tcamDbStatusInterface();

  // Null for a chip of neither Jericho generation.
  Ptr<TcamDbStatusDir> getTcamDbInfoCommonForChipType(Hardware::ChipType chipType) const;
  // Null for an unknown database. Every FAP, FapId::common() too, has the same record.
  Ptr<TcamDbInfo> getDbInfo(Database database, Hardware::Vorn::FapId fap) const;

 private:
  TcamDbStatusInterface();

  Ptr<TcamDbStatusDir> dir_;
};

}  // namespace VornTcam
