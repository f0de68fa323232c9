// The fast trace ring: always on, and holding the latest records. Writing one copies its arguments; the text
// is made only when the ring is read. "{}" or "%s" stands for each argument in the fixed text.
#pragma once

#include <bit>
#include <cstring>
#include <vector>

#include "base/zel/Trace.h"

namespace Blinklog {

inline constexpr size_t capacity = 1024;
inline constexpr size_t maxArguments = 8;

class Argument {
 public:
  // A plain value is copied and a literal is pointed at. Another text is copied, and anything else printed
  // now; both are cut to fit.
  template <class T>
  void valueIs(const T& value) {
    if constexpr (std::is_array_v<T>) {
      copy<const char*>(value);
    } else if constexpr (std::is_convertible_v<T, std::string_view>) {
      textIs(value);
    } else if constexpr (std::is_trivially_copyable_v<T> && sizeof(T) <= sizeof bytes_ &&
                         !std::is_pointer_v<T>) {
      copy(value);
    } else {
      textIs(Zel::join({value}));
    }
  }

  friend std::ostream& operator<<(std::ostream& out, const Argument& argument) {
    if (argument.print_) argument.print_(out, argument.bytes_);
    return out;
  }

 private:
  template <class T>
  void copy(const T& value) {
    std::memcpy(bytes_, &value, sizeof value);
    print_ = [](std::ostream& out, const char* bytes) {
      struct {
        char bytes[sizeof(T)];
      } image;
      std::memcpy(&image, bytes, sizeof image);
      Zel::print(out, std::bit_cast<T>(image));
    };
  }
  void textIs(std::string_view value);

  void (*print_)(std::ostream&, const char*);
  char bytes_[72];
};

// Overwrites the oldest record and returns its arguments.
Argument* beginRecord(const char* text);

template <class... A>
void write(const char* text, const A&... arguments) {
  static_assert(sizeof...(A) <= maxArguments);
  [[maybe_unused]] Argument* next = beginRecord(text);
  (next++->valueIs(arguments), ...);
}

// The records in the ring, oldest first.
std::vector<Pilko::String> lines();

}  // namespace Blinklog

namespace Duolog {

template <class... A>
void write(const Zel::TraceHandle& handle, int level, const Zel::Site& site, const char* text,
           const A&... arguments) {
  Blinklog::write(text, arguments...);
  if (handle.enabled(level)) [[unlikely]]
    handle.write(level, site, {Zel::format(text, {arguments...})});
}

}  // namespace Duolog

// To the ring, and also to this file's trace facility.
#define DUOLOG(level, ...) ::Duolog::write(_defaultTraceHandle, level, ZEL_SITE(__func__), __VA_ARGS__)
