/*
 * Splits an enumeration's declaration text into names and numbers once, when its EnumInfo is
 * built; printing and parsing then search that list in declaration order.
 */
#include "base/zel/Enum.h"

#include <algorithm>

namespace Zel {
namespace {

std::string_view trimmed(std::string_view text) {
  // For blank text both searches give npos: the min removes everything, and npos + 1 wraps to 0.
  text.remove_prefix(std::min(text.find_first_not_of(' '), text.size()));
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

}  // namespace

EnumInfo::EnumInfo(const char* name, std::string_view declaration) : name_(name) {
  // Counting resumes after an explicit value: "a, b = 5, c" gives 0, 5, 6.
  for (U64 value = 0; !declaration.empty(); ++value) {
    const std::string_view item = declaration.substr(0, declaration.find(','));
    declaration.remove_prefix(std::min(item.size() + 1, declaration.size()));
    const size_t equals = item.find('=');
    if (equals != item.npos) value = fromText<U64>(trimmed(item.substr(equals + 1)));
    enumerators_.push_back({trimmed(item.substr(0, equals)), value});
  }
}

String EnumInfo::stringValue(U64 value) const {
  // Of enumerators that share a value, the first declared gives the name.
  const auto found = std::ranges::find(enumerators_, value, &Enumerator::value);
  return found == enumerators_.end() ? std::to_string(value) : String(found->name);
}

U64 EnumInfo::parse(std::string_view text) const {
  const bool isNumber = !text.empty() && text[0] >= '0' && text[0] <= '9';
  const auto found = isNumber ? std::ranges::find(enumerators_, fromText<U64>(text), &Enumerator::value)
                              : std::ranges::find(enumerators_, text, &Enumerator::name);
  if (found == enumerators_.end()) raise<ParseError>(inQuotes(text), " is not a value of ", name_);
  return found->value;
}

}  // namespace Zel
