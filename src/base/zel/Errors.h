// The errors that the runtime throws. A broken invariant is not among them: that is an assertion.
#pragma once

#include <stdexcept>

#include "base/zel/Print.h"

namespace Zel {

struct Error : std::runtime_error {
  using runtime_error::runtime_error;
};

// clang-format off
struct RangeError              : Error { using Error::Error; };
struct NullArgumentError       : Error { using Error::Error; };
struct ReinstantiationError    : Error { using Error::Error; };
struct NewEntityArgumentsError : Error { using Error::Error; };
struct NoImplementationError   : Error { using Error::Error; };
struct UnhashableError         : Error { using Error::Error; };
struct ReflectionError         : Error { using Error::Error; };  // a wrong name, type or count; a read-only member
// clang-format on

// A text that is no value of its type.
struct ParseError : RangeError {
  using RangeError::RangeError;
};

template <class E, class... P>
[[noreturn, gnu::cold, gnu::noinline]] void raise(const P&... pieces) {
  throw E(join({pieces...}));
}

// The body of an operation that a subclass must override.
[[noreturn]] inline void throwNoImplementation(std::string_view signature) {
  raise<NoImplementationError>(signature, " must be implemented in the derived class");
}

// Passes `value` on, or raises the range error with `text`.
template <class T>
constexpr T inRange(T value, std::type_identity_t<T> min, std::type_identity_t<T> max, const char* text) {
  if (value < min || value > max) raise<RangeError>(text);
  return value;
}

}  // namespace Zel
