#include "types/TcamTypes.h"

#include "base/zel/Assert.h"
#include "platform/chip/VornPPExport.h"

ZEL_SOURCE("TcamTypes")

namespace Hardware::VornTunnel {
namespace {

constexpr std::pair<Ipv6AdditionalHeader::Item, VornPPExport::ipv6_additional_header> headerCodes[] = {
    {Ipv6AdditionalHeader::headerNone, VornPPExport::ipv6_additional_header::none},
    {Ipv6AdditionalHeader::headerUdp, VornPPExport::ipv6_additional_header::udp},
    {Ipv6AdditionalHeader::headerVxlan, VornPPExport::ipv6_additional_header::vxlan}};

}  // namespace

int Ipv6AdditionalHeader::hwValue(const Vorn::FapRevision& revision, Item item) {
  for (const auto& [header, code] : headerCodes) {
    if (header == item) return VornPPExport::ipv6_additional_header_value(revision.chipType(), code);
  }
  ZEL_FAIL("false", "unhandled Ipv6AdditionalHeader ", item);
}

Ipv6AdditionalHeader::Item Ipv6AdditionalHeader::fromHwValue(const Vorn::FapRevision& revision, int hwValue) {
  const auto wanted = VornPPExport::ipv6_additional_header_item(revision.chipType(), hwValue);
  for (const auto& [header, code] : headerCodes) {
    if (code == wanted) return header;
  }
  ZEL_FAIL("false", "unhandled pp enum ", Zel::valueOf(wanted));
}

}  // namespace Hardware::VornTunnel
