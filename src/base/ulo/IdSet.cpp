#include "base/ulo/IdSet.h"

#include <utility>

#include "base/zel/Text.h"

namespace Ulo {

IdSet::IdSet(std::initializer_list<U16> ids) {
  for (const U16 id : ids) idIs(id);
}

IdSet::IdSet(std::string_view text) {
  if (text == "[]") return;
  Zel::ListReader reader(text, "[", ']');
  for (auto left = std::ranges::count(text, ',') + 1; left > 0; --left) {
    idIs(Zel::fromText<U16>(reader.next()));
  }
  reader.finish();
}

void IdSet::idIs(U16 id) {
  const auto place = std::ranges::lower_bound(ids_, id);
  if (place == ids_.end() || *place != id) ids_.insert(place, id);
}

std::ostream& operator<<(std::ostream& out, const IdSet& set) {
  out << '[';
  for (const char* separator = ""; const U16 id : set) out << std::exchange(separator, ", ") << id;
  return out << ']';
}

}  // namespace Ulo
