// What one IVE profile does: the edit for each tag format that it edits, in ascending order of tag format.
#pragma once

#include <initializer_list>
#include <map>

#include "platform/agent/Ivec.h"

namespace Hardware::VornTunnel {

class IvecFormatSet {
 public:
  using Formats = std::map<Vorn::VlanTagFormat, Vorn::IvecFormat>;

  IvecFormatSet() = default;
  IvecFormatSet(std::initializer_list<Formats::value_type> formats) : ivecFormats_(formats) {}
  // The text is "[[tag format, edit], ...]".
  explicit IvecFormatSet(std::string_view text);

  const Formats& ivecFormats() const { return ivecFormats_; }
  void ivecFormatIs(Vorn::VlanTagFormat tagFormat, const Vorn::IvecFormat& format) {
    ivecFormats_[tagFormat] = format;
  }
  // Where both have an edit, the other's replaces this one's.
  IvecFormatSet& operator|=(const IvecFormatSet& other);

  explicit operator bool() const { return !ivecFormats_.empty(); }
  auto operator<=>(const IvecFormatSet&) const = default;
  U64 hash() const { return Zel::hashOf(ivecFormats_); }

  Pilko::String stringValue() const { return Zel::join({*this}); }
  friend std::ostream& operator<<(std::ostream& out, const IvecFormatSet& set);

 private:
  Formats ivecFormats_;
};

}  // namespace Hardware::VornTunnel
