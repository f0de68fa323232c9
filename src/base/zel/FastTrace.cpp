/*
 * Keeps records in a fixed array, where a running count picks the slot to overwrite; formatting
 * waits until lines() walks them.
 */
#include "base/zel/FastTrace.h"

namespace Blinklog {
namespace {

struct Record {
  const char* text;
  Argument arguments[maxArguments];
};

Record ring[capacity];
U64 written = 0;

}  // namespace

void Argument::textIs(std::string_view value) {
  // copy() returns the length copied, at most 71, so the terminator fits.
  bytes_[value.copy(bytes_, sizeof bytes_ - 1)] = '\0';
  print_ = [](std::ostream& out, const char* text) { out << text; };
}

Argument* beginRecord(const char* text) {
  Record& record = ring[written++ % capacity];
  record.text = text;
  return record.arguments;
}

std::vector<Pilko::String> lines() {
  std::vector<Pilko::String> result;
  // After 1030 records the walk starts at 6, the oldest left.
  for (U64 n = written > capacity ? written - capacity : 0; n < written; ++n) {
    const auto& [text, a] = ring[n % capacity];
    static_assert(maxArguments == 8);
    result.push_back(Zel::format(text, {a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]}));
  }
  return result;
}

}  // namespace Blinklog
