/*
 * Makes a counter at its first use, in a std::map because its elements stay put when others are
 * added.
 */
#include "platform/memory/Counters.h"

#include <map>

namespace Stats {

U64& counter(const Pilko::String& name) {
  static std::map<Pilko::String, U64> counters;
  return counters[name];
}

}  // namespace Stats
