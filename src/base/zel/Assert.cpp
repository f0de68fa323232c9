#include "base/zel/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Zel {

void assertionFailed(std::string_view condition, const Site& site) {
  std::fprintf(stderr, "%s:%d: %s: Assertion `%.*s' failed.\n", site.source, site.line, site.function,
               int(condition.size()), condition.data());
  std::abort();
}

void SassertHelper::fail(const Site& site, Pieces explanation) const {
  std::fprintf(stderr, "%s\n", join(explanation).c_str());
  assertionFailed(join({'"', condition_, "\" == nullptr"}), site);
}

}  // namespace Zel
