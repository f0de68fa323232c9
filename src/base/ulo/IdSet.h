// A small set of ids, as a value. It is walked in ascending order, and its text is "[1, 2, 5]".
#pragma once

#include <algorithm>
#include <ostream>
#include <vector>

#include "base/pilko/Types.h"

namespace Ulo {

class IdSet {
 public:
  IdSet() = default;
  IdSet(std::initializer_list<U16> ids);
  explicit IdSet(std::string_view text);

  bool empty() const { return ids_.empty(); }
  U32 size() const { return ids_.size(); }
  void idIs(U16 id);

  auto begin() const { return ids_.begin(); }
  auto end() const { return ids_.end(); }

  bool operator==(const IdSet&) const = default;

 private:
  std::vector<U16> ids_;
};

std::ostream& operator<<(std::ostream& out, const IdSet& set);

using ChipSet = IdSet;

}  // namespace Ulo
