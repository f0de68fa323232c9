/*
 * Prints lists of type-erased pieces through a string stream, either end to end or into the gaps
 * of a pattern.
 */
#include "base/zel/Print.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <sstream>

namespace Zel {

void Piece::printText(std::ostream& out, const void* text) { out << static_cast<const char*>(text); }

void Piece::manipulate(std::ostream& out, const void* manipulator) {
  // The stored pointer is the function itself, so it is cast back and not dereferenced.
  out << reinterpret_cast<std::ios_base& (*)(std::ios_base&)>(const_cast<void*>(manipulator));
}

String join(Pieces pieces) {
  std::ostringstream out;
  for (const Piece& piece : pieces) out << piece;
  return std::move(out).str();
}

// Surplus pieces are dropped and surplus placeholders stay as written: "a {} b %s" with the one
// piece 7 gives "a 7 b %s".
String format(std::string_view pattern, Pieces pieces) {
  std::ostringstream out;
  for (const Piece& piece : pieces) {
    // npos is the largest size_t, so min picks the earlier placeholder, and npos only when both
    // are absent.
    const size_t at = std::min(pattern.find("{}"), pattern.find("%s"));
    if (at == pattern.npos) break;
    out << pattern.substr(0, at) << piece;
    pattern.remove_prefix(at + 2);
  }
  out << pattern;
  return std::move(out).str();
}

std::ostream& operator<<(std::ostream& out, Hex hex) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*" PRIx64, hex.digits, hex.value);
  return out << text;
}

}  // namespace Zel
