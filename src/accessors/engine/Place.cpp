#include "accessors/engine/Place.h"

#include <array>

namespace Hardware::Accessors {

using AsicUtils::Detail::copyBits;

void Place::read(const U8* buf, int len, void* value, int valueBytes) const {
  copyBits(static_cast<U8*>(value), valueBytes, buf, len, width_, 0, offset_);
}

U8 Place::readByte(const U8* buf, int len) const {
  U8 value = 0;
  read(buf, len, &value, sizeof value);
  return value;
}

void Place::write(U8* buf, int len, const void* value, int valueBytes) const {
  copyBits(buf, len, static_cast<const U8*>(value), valueBytes, width_, offset_, 0);
}

void Place::fill(U8* buf, int len) const {
  std::array<U8, maxValueBytes> ones;
  ones.fill(0xff);
  write(buf, len, ones.data(), ones.size());
}

}  // namespace Hardware::Accessors
