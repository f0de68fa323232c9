#include "platform/agent/LlvpIvecFormats.h"

namespace Hardware::Vorn {

LlvpIvecFormats::LlvpIvecFormats() {
  constexpr U8 maxTags = 2;
  for (U8 tags = 0; tags <= maxTags; ++tags) {
    const LlvpIvecFormatKeySet packets = 1u << tags;
    IvecFormat format;
    format.tagsToRemoveIs(tags);
    ivecFormatKeySetDefaultIs(format, packets);
    // An untagged packet has nothing to replace.
    if (tags > 0) {
      format.outerVidSrcIs(VidSource::editVid1);
      format.outerPcpDeiSrcIs(PcpDeiSource::outerTag);
    }
    ivecFormatKeySetTagPopPushIs(format, packets);
  }
}

}  // namespace Hardware::Vorn
