// Texts made of pieces. Traces, assertions, logs and errors all take their text as a list of printable
// values, and print them out of line, so that the calling code stays small.
#pragma once

#include <initializer_list>
#include <ostream>
#include <type_traits>

#include "base/pilko/Types.h"

namespace Zel {

// As `out << value`, but a byte is a number, and so is an enumeration that has no names.
template <class T>
void print(std::ostream& out, const T& value) {
  if constexpr (std::is_same_v<T, U8>) {
    out << unsigned{value};
  } else if constexpr (std::is_enum_v<T> && !requires { operator<<(out, value); }) {
    out << +static_cast<std::underlying_type_t<T>>(value);
  } else {
    out << value;
  }
}

// A reference to any printable value or stream manipulator. It must not outlive the value.
class Piece {
 public:
  template <class T>
  Piece(const T& value) : value_(&value), print_(printAs<T>) {}
  Piece(const char* text) : value_(text), print_(printText) {}
  Piece(std::ios_base& (*manipulator)(std::ios_base&))
      : value_(reinterpret_cast<const void*>(manipulator)), print_(manipulate) {}

  friend std::ostream& operator<<(std::ostream& out, const Piece& piece) {
    piece.print_(out, piece.value_);
    return out;
  }

 private:
  template <class T>
  static void printAs(std::ostream& out, const void* value) {
    print(out, *static_cast<const T*>(value));
  }
  static void printText(std::ostream& out, const void* text);
  static void manipulate(std::ostream& out, const void* manipulator);

  const void* value_;
  void (*print_)(std::ostream&, const void*);
};

using Pieces = std::initializer_list<Piece>;

// The pieces, one after another.
String join(Pieces pieces);

// `pattern` with each "{}" or "%s" replaced by the next piece.
String format(std::string_view pattern, Pieces pieces);

// A number that prints in lower-case hexadecimal, without a prefix, padded with zeros to `digits`.
struct Hex {
  U64 value;
  int digits = 0;
};
std::ostream& operator<<(std::ostream& out, Hex hex);

}  // namespace Zel
