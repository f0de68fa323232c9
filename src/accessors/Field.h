// One numbering of field names for all accessor classes: a name has the same id in every class that has it.
#pragma once

#include "base/pilko/Types.h"

namespace Hardware {

enum class Field : U16 {
#define VORN_FIELD_ID(id, name, hardwareName) name = id,
#include "accessors/FieldCatalogue.h"
#undef VORN_FIELD_ID
};

// What `setField64`, `fieldWidth`, `fieldOffset` and `isFieldValid` take.
constexpr U32 fieldId(Field field) { return static_cast<U32>(field); }

constexpr U32 fieldIdLimit = fieldId(Field::zeroPadding) + 1;

std::string_view accessorName(Field field);  // "lifGenericData0"
std::string_view hardwareName(Field field);  // "LIF_GENERIC_DATA_0"

}  // namespace Hardware
