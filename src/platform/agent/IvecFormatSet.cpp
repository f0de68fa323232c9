#include "platform/agent/IvecFormatSet.h"

#include <algorithm>
#include <utility>

namespace Hardware::VornTunnel {

IvecFormatSet::IvecFormatSet(std::string_view text) {
  Zel::ListReader list(text, "[", ']');
  // Each pair opens one bracket, and the list another.
  for (auto pairs = std::ranges::count(text, '[') - 1; pairs > 0; --pairs) {
    const Pilko::String pairText = list.next();
    Zel::ListReader pair(pairText, "[", ']');
    Vorn::VlanTagFormat tagFormat;
    Zel::readItem(pair, {}, tagFormat);
    Zel::readItem(pair, {}, ivecFormats_[tagFormat]);
    pair.finish();
  }
  list.finish();
}

IvecFormatSet& IvecFormatSet::operator|=(const IvecFormatSet& other) {
  for (const auto& [tagFormat, format] : other.ivecFormats_) ivecFormatIs(tagFormat, format);
  return *this;
}

std::ostream& operator<<(std::ostream& out, const IvecFormatSet& set) {
  const char* separator = "";
  out << '[';
  for (const auto& [tagFormat, format] : set.ivecFormats_) {
    out << std::exchange(separator, ", ") << '[' << tagFormat << ", " << format << ']';
  }
  return out << ']';
}

}  // namespace Hardware::VornTunnel
