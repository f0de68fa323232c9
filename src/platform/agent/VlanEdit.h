// What ingress and egress VLAN editing share: the tags that a packet has, and where a new tag's parts come
// from.
#pragma once

#include <optional>

#include "base/zel/Enum.h"
#include "base/zel/Integer.h"
#include "platform/chip/FapRevision.h"

namespace Hardware::Vorn {

// Which of the LIF's two VLAN-edit VIDs, or which tag of the packet. With `none` no tag is added.
ZEL_ENUM(VidSource, U32, none, outerTag, innerTag, editVid1, editVid2, vsi)
ZEL_ENUM(PcpDeiSource, U32, none, outerTag, innerTag, mapped)

// The parser's code for the tags of a packet.
struct VlanTagFormat : Zel::Integer<VlanTagFormat, U8> {
  using Integer::Integer;
  static constexpr U8 null = 32;
  static constexpr U8 initial = null;
};

// The tables have a row for each of 16 tag formats on the first generation, and of 32 on the second. A
// format's table index is its number, but at egress the last row serves the edits that name no tag format.
VlanTagFormat ingressSwVlanTagFormat(FapType fapType, U32 tableIndex);
VlanTagFormat egressSwVlanTagFormat(FapType fapType, U32 tableIndex);

// The inverses. They are empty for a format that has no row.
std::optional<U32> ingressHwVlanTagFormat(FapType fapType, VlanTagFormat format);
std::optional<U32> egressHwVlanTagFormat(FapType fapType, VlanTagFormat format);

}  // namespace Hardware::Vorn
