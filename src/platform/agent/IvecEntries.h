// What the shadows of ingress VLAN editing hold. The agent owns these, so they may outlast the shadows.
#pragma once

#include "base/zel/Members.h"
#include "platform/agent/Ivec.h"

namespace Hardware::VornTunnel {

class IvecEntries : public Pilko::Node {
  ZEL_TYPE(IvecEntries)
  ZEL_CONSTRUCTOR(IvecEntries) = default;
  ZEL_MAP(ivecFormat, Vorn::IvecIndex, Vorn::IvecFormat)
};

class IvectEntries : public Pilko::Node {
  ZEL_TYPE(IvectEntries)
  ZEL_CONSTRUCTOR(IvectEntries) = default;
  ZEL_MAP(ivecIndex, IvectIndex, Vorn::IvecIndex)
};

class FheiIveSizeRegEntries : public Pilko::Node {
  ZEL_TYPE(FheiIveSizeRegEntries)
  ZEL_CONSTRUCTOR(FheiIveSizeRegEntries) = default;
  ZEL_MAP(fheiIveSize, Vorn::IvecIndex, U8)
};

}  // namespace Hardware::VornTunnel
