// Ingress edits for tests that need many different ones.
#pragma once

#include "platform/agent/Ivec.h"

// One of 256 edits that fit every chip, none of them reserved or in the LLVP catalogue.
inline Hardware::Vorn::IvecFormat edit(U8 number) {
  Hardware::Vorn::IvecFormat format;
  format.outerVidSrcIs(Hardware::Vorn::VidSource::outerTag);
  format.outerTpidIndexIs(number & 3);
  format.innerTpidIndexIs(number >> 2 & 3);
  format.tagsToRemoveIs(number >> 4 & 3);
  format.tpidProfileIs(number >> 6);
  return format;
}
