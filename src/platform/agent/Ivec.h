// Ingress VLAN editing commands. The IVECT table maps a profile and a packet's tags (IvectIndex) to the index
// of a command (IvecIndex), and the IVEC table holds what that does (IvecFormat).
#pragma once

#include <map>

#include "base/zel/Value.h"
#include "platform/agent/VlanEdit.h"

namespace Hardware::Vorn {

struct IveProfile : Zel::Integer<IveProfile, U32> {
  using Integer::Integer;
  static constexpr U32 null = 64;
  static constexpr U32 initial = null;
  static constexpr Zel::Bounds bounds{0, null, "Hardware::Vorn::IveProfile::value > 64 not allowed"};
};

struct IvecIndex : Zel::Integer<IvecIndex, U16> {
  using Integer::Integer;
  static constexpr U16 null = 128;
  static constexpr U16 initial = null;
  static constexpr Zel::Bounds bounds{0, null, "Hardware::Vorn::IvecIndex::value > 128 not allowed"};

  // The first generation has only the indices below this.
  static constexpr U16 firstGenerationLimit = 64;
};

// The default format leaves the packet as it is.
class IvecFormat {
  ZEL_VALUE(IvecFormat)
  ZEL_FIELD(tagsToRemove, U8)
  ZEL_FIELD(tpidProfile, U8)
  ZEL_FIELD(outerTpidIndex, U8)
  ZEL_FIELD(innerTpidIndex, U8)
  ZEL_FIELD(outerVidSrc, VidSource)
  ZEL_FIELD(innerVidSrc, VidSource)
  ZEL_FIELD(outerPcpDeiSrc, PcpDeiSource)
  ZEL_FIELD(innerPcpDeiSrc, PcpDeiSource)
};

}  // namespace Hardware::Vorn

namespace Hardware::VornTunnel {

class IvectIndex {
  ZEL_VALUE(IvectIndex)
  // A second-generation row serves this many consecutive profiles. The first generation has no more in all.
  static constexpr U32 profilesPerRow = 8;
  ZEL_FIELD(iveProfile, Vorn::IveProfile)
  ZEL_FIELD(vlanTagFormat, Vorn::VlanTagFormat)
  ZEL_FIELD(packetIsMEFL2CP, bool)

  constexpr IvectIndex(Vorn::IveProfile iveProfile, Vorn::VlanTagFormat vlanTagFormat,
                       bool packetIsMEFL2CP = false)
      : iveProfile_(iveProfile), vlanTagFormat_(vlanTagFormat), packetIsMEFL2CP_(packetIsMEFL2CP) {}

  // The row of Hardware::IvectTable, and the id of the field in it. The index must be valid there.
  bool isHwValid(Vorn::FapType fapType) const;
  U32 hwIndex(Vorn::FapType fapType) const;
  U32 hwField(Vorn::FapType fapType) const;
};

// The IVEC indices of a second-generation IVECT row, by their position in it.
class IvectWriteCmdData {
 public:
  IvectWriteCmdData() = default;
  // The text is "[[position, index], ...]".
  explicit IvectWriteCmdData(std::string_view text);

  const std::map<U8, U8>& entryIvecs() const { return entryIvecs_; }
  void entryIvecsIs(U8 position, U8 ivecIndex) { entryIvecs_[position] = ivecIndex; }

  bool operator==(const IvectWriteCmdData&) const = default;
  friend std::ostream& operator<<(std::ostream& out, const IvectWriteCmdData& data);

 private:
  std::map<U8, U8> entryIvecs_;
};

}  // namespace Hardware::VornTunnel
