#include "base/zel/Trace.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "base/zel/Output.h"

namespace Zel {
namespace {

struct Registry {
  Registry() {
    if (const char* text = std::getenv("VORN_TRACE")) setting = text;
  }

  String setting;
  std::vector<TraceHandle*> handles;
};

Registry& registry() {
  static Registry instance;
  return instance;
}

// Removes and returns the text ahead of the first `separator`.
std::string_view takeUntil(std::string_view& text, char separator) {
  const std::string_view head = text.substr(0, text.find(separator));
  text.remove_prefix(std::min(head.size() + 1, text.size()));
  return head;
}

U16 levelsOf(std::string_view facility) {
  U16 levels = 0;
  for (std::string_view rest = registry().setting; !rest.empty();) {
    std::string_view digits = takeUntil(rest, ',');
    const std::string_view name = takeUntil(digits, '/');
    if (name.ends_with('*') ? !facility.starts_with(name.substr(0, name.size() - 1)) : facility != name) {
      continue;
    }
    if (digits.empty() || digits == "*") digits = "0123456789";
    for (char digit : digits) {
      if (digit >= '0' && digit <= '9') levels |= 1u << (digit - '0');
    }
  }
  return levels;
}

}  // namespace

TraceHandle::TraceHandle(const char* name) : name_(name), levels_(levelsOf(name)) {
  registry().handles.push_back(this);
}

TraceHandle::~TraceHandle() { std::erase(registry().handles, this); }

void TraceHandle::write(int level, const Site& site, Pieces pieces) const {
  emit({Line::Kind::trace, name_, level, join({site.source, ':', site.line, ' ', site.function}),
        join(pieces)});
}

void traceSettingIs(std::string_view setting) {
  registry().setting = setting;
  for (TraceHandle* handle : registry().handles) handle->levels_ = levelsOf(handle->name_);
}

}  // namespace Zel
