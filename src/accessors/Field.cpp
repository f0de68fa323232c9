#include "accessors/Field.h"

#include <array>

namespace Hardware {
namespace {

struct Names {
  std::string_view accessor = "";
  std::string_view hardware = "";
};

constexpr auto names = [] {
  std::array<Names, fieldIdLimit> byId{};
#define VORN_FIELD_ID(id, name, hardwareName) byId[id] = {#name, hardwareName};
#include "accessors/FieldCatalogue.h"
#undef VORN_FIELD_ID
  return byId;
}();

}  // namespace

std::string_view accessorName(Field field) { return names[fieldId(field)].accessor; }
std::string_view hardwareName(Field field) { return names[fieldId(field)].hardware; }

}  // namespace Hardware
