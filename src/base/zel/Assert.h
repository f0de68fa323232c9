// Assertions. They are on in every build type; a failure names the condition, the source, the line and the
// function on stderr and ends the process.
#pragma once

#include "base/zel/Print.h"

namespace Zel {

struct Site {
  const char* source;
  int line;
  const char* function;
};

[[noreturn, gnu::cold]] void assertionFailed(std::string_view condition, const Site& site);

// An explained assertion: the explanation comes first, and the condition is reported as `"text" == nullptr`.
class SassertHelper {
 public:
  explicit SassertHelper(std::string_view condition) : condition_(condition) {}
  [[noreturn, gnu::cold]] void fail(const Site& site, Pieces explanation) const;

 private:
  std::string_view condition_;
};

}  // namespace Zel

// The source name that assertions and traces carry: the file's path, unless the file declares one, once,
// ahead of its code.
constexpr const char* zelSource(const char* path, long) { return path; }
#define ZEL_SOURCE(name) \
  [[maybe_unused]] static constexpr const char* zelSource(const char*, int) { return name; }

#define ZEL_SITE(function) (::Zel::Site{zelSource(__FILE__, 0), __LINE__, function})

#define ZEL_ASSERT(...) ZEL_ASSERT_AS((__VA_ARGS__), #__VA_ARGS__)

// An assertion that reports `text` as its condition.
#define ZEL_ASSERT_AS(condition, text)                             \
  do {                                                             \
    if (!(condition)) [[unlikely]]                                 \
      ::Zel::assertionFailed(text, ZEL_SITE(__PRETTY_FUNCTION__)); \
  } while (false)

// The explained forms. The pieces of the explanation are evaluated only on failure.
#define ZEL_SASSERT(condition, ...) ZEL_SASSERT_AS(condition, #condition, __VA_ARGS__)

#define ZEL_SASSERT_AS(condition, text, ...) \
  do {                                       \
    if (!(condition)) [[unlikely]]           \
      ZEL_FAIL(text, __VA_ARGS__);           \
  } while (false)

// Fails outright: explained when pieces follow the condition text, plain otherwise.
#define ZEL_FAIL(text, ...) ZEL_FAIL_##__VA_OPT__(EXPLAINED)(text __VA_OPT__(, ) __VA_ARGS__)
#define ZEL_FAIL_(text) ::Zel::assertionFailed(text, ZEL_SITE(__PRETTY_FUNCTION__))
#define ZEL_FAIL_EXPLAINED(text, ...) \
  ::Zel::SassertHelper(text).fail(ZEL_SITE(__PRETTY_FUNCTION__), {__VA_ARGS__})
