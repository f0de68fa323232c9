// Declaring an accessor class: a typed view over one table entry or register, for one chip type and variant.
//
//   class EvecMappingTable : public Accessors::Table<EvecMappingTable, /*bytes=*/4> {
//     VORN_ACCESSOR(EvecMappingTable)
//     VORN_FIELD(someField, SomeField, U8)
//   };
//
// Where the fields lie is said in the class's source file; see Layouts.h.
#pragma once

#include <type_traits>

#include "accessors/engine/Accessor.h"

namespace Hardware::Accessors {

template <int bytes>
struct Storage {
  alignas(U32) U8 storage_[bytes] = {};
};

// An accessor that owns its entry. The storage is the first base, so that it is zeroed before the accessor
// writes its discriminators.
template <class Class, int bytes>
class Owning : private Storage<bytes>, public Class {
 public:
  Owning(ChipType chipType, U8 variant)
      : Class(chipType, this->storage_, bytes, /*existing=*/false, variant) {}
  Owning(const Owning& other) : Storage<bytes>(other), Class(other) { this->buf_ = this->storage_; }

  Owning& operator=(const Owning& other) {
    Storage<bytes>::operator=(other);
    Class::operator=(other);
    this->buf_ = this->storage_;
    return *this;
  }
};

// The smallest value type that holds `bytes`.
template <unsigned bytes>
using Image =
    std::conditional_t<bytes <= sizeof(U32), U32,
                       std::conditional_t<bytes <= sizeof(U64), U64,
                                          AsicUtils::Raw<std::bit_ceil(bytes) * AsicUtils::byteBits>>>;

// What tables and registers share. `bytes` is the size of the class's widest entry.
template <class Self, int bytes>
class View : public Accessor {
 public:
  static constexpr int storageBytes = bytes;
  using WithStorage = Owning<Self, bytes>;

  // `existing` tells that the buffer already holds an entry of this variant.
  View(ChipType chipType, U8* buf, U16 len, bool existing, U8 variant)
      : Accessor(Self::schema, chipType, buf, len, existing, variant) {}

  // The entry without the bits that belong to no field. The buffer must have `storageBytes`.
  Image<bytes> getAllFields() const {
    Image<bytes> image{};
    readAllFields(&image);
    return image;
  }

  using Accessor::allFieldsMask, Accessor::arrayElements, Accessor::fieldCount, Accessor::getSchanAddress,
      Accessor::hasIdentifier, Accessor::instanceCount, Accessor::width;

  static bool chipTypeVariantValid(ChipType chip, U8 variant) { return Self::schema.find(chip, variant); }
  static U16 width(ChipNumber chip, U8 variant) { return Self::schema.width(chip, variant); }
  static U32 arrayElements(ChipNumber chip, U8 variant) { return Self::schema.arrayElements(chip, variant); }
  static U16 fieldCount(ChipNumber chip, U8 variant) { return Self::schema.fieldCount(chip, variant); }
  static U16 instanceCount(ChipNumber chip, U8 variant) { return Self::schema.instanceCount(chip, variant); }
  static Raw8192 allFieldsMask(ChipNumber chip, U8 variant) {
    return Self::schema.allFieldsMask(chip, variant);
  }
  // Whether the pair has the field, and `number` passes its setter's bound there. It never fails.
  static bool fieldTakes(ChipNumber chip, U8 variant, Field field, U64 number) {
    return Self::schema.takes(chip, variant, field, number);
  }
  // The field's width in the pair, 0 where the pair lacks it. It never fails, and needs no entry.
  static U16 fieldWidthIn(ChipNumber chip, U8 variant, Field field) {
    return Self::schema.widthOf(chip, variant, field);
  }
  static bool hasIdentifier(ChipNumber chip, U8 variant, U32 identifier) {
    return Self::schema.hasIdentifier(chip, variant, identifier);
  }

  // False, with the outputs untouched, for a pair that the class lacks.
  static bool getSchanAddress(ChipNumber chip, U8 variant, U32& schanAddr, U32& accType, U32& dstBlk,
                              U16 coreId, U32 tableEntry, U16 arrayIndex) {
    return Self::schema.schanAddress(chip, variant, schanAddr, accType, dstBlk, coreId, tableEntry,
                                     arrayIndex);
  }
};

template <class Self, int bytes>
class Table : public View<Self, bytes> {
 public:
  using Kind = Table;
  static constexpr bool describesTable = true;

  using View<Self, bytes>::View;
  using Accessor::entries, Accessor::entrySpans, Accessor::tableVariantCount;

  static U32 entries(ChipNumber chip, U8 variant) { return Self::schema.entries(chip, variant); }
  static U16 tableWidth(ChipNumber chip, U8 variant) { return Self::schema.width(chip, variant); }
  static U32 index_min(ChipNumber chip, U8 variant) { return Self::schema.indexMin(chip, variant); }
  static U32 arrayIndex_min(ChipNumber chip, U8 variant) { return Self::schema.arrayIndexMin(chip, variant); }
  static U32 tableVariantCount(ChipNumber chip) { return Self::schema.variantCount(chip); }
  static AsicUtils::EntrySpans entrySpans(ChipNumber chip, U8 variant) {
    return Self::schema.entrySpans(chip, variant);
  }

  U32 index_min() const { return index_min(this->chipType_, this->variant_); }
  U32 arrayIndex_min() const { return arrayIndex_min(this->chipType_, this->variant_); }
  bool isPrimary() const { return true; }
};

template <class Self, int bytes>
class Register : public View<Self, bytes> {
 public:
  using Kind = Register;
  static constexpr bool describesTable = false;

  using View<Self, bytes>::View;
  using Accessor::maxIdentifier;

  static U16 regWidth(ChipNumber chip, U8 variant) { return Self::schema.width(chip, variant); }
  static U32 maxIdentifier(ChipNumber chip, U8 variant) { return Self::schema.maxIdentifier(chip, variant); }
  static U32 addrStride(ChipNumber chip, U8 variant) { return Self::schema.addrStride(chip, variant); }

  U32 addrStride() const { return addrStride(this->chipType_, this->variant_); }
};

// How a setter takes its value.
template <class T>
using Argument = std::conditional_t<sizeof(T) < sizeof(U64), T, const T&>;

// Selects one field's overload of `describe`, through which Layouts.h finds the fields of a class.
template <int>
struct Slot {};

}  // namespace Hardware::Accessors

#define VORN_ACCESSOR(Class)                                                        \
  static constexpr int firstSlot = __COUNTER__ + 1;                                 \
                                                                                    \
 public:                                                                            \
  static const ::Hardware::Accessors::Schema schema;                                \
  Class(::Hardware::ChipType chipType, U8* buf, U16 len, bool existing, U8 variant) \
      : Kind(chipType, buf, len, existing, variant) {}

// `isClass(chipType, buf, len, variant)`: whether the buffer may hold an entry of that pair. It never fails.
#define VORN_RECOGNISER(Class)                                                               \
  static bool is##Class(::Hardware::ChipType chipType, const U8* buf, U16 len, U8 variant) { \
    return schema.recognises(chipType, buf, len, variant);                                   \
  }

// `name()`, `isNameValid()`, `nameLen()` and `nameOffset()`. The value type `T` is the smallest that holds
// the field in all layouts of the class.
#define VORN_READ_ONLY_FIELD(name, Name, T) VORN_FIELD_READERS(name, Name, T, (__COUNTER__ - firstSlot), true)

// The same, and `nameIs(value)`, and `nameMask()`, which sets all the field's bits.
#define VORN_FIELD(name, Name, T) VORN_FIELD_MEMBERS(name, Name, T, (__COUNTER__ - firstSlot))

#define VORN_FIELD_MEMBERS(name, Name, T, slot)                                           \
  VORN_FIELD_READERS(name, Name, T, slot, false)                                          \
  void name##Is(::Hardware::Accessors::Argument<T> value) { Accessor::set(slot, value); } \
  void name##Mask() { Accessor::fill(slot); }

#define VORN_FIELD_READERS(name, Name, T, slot, readOnly)                                         \
  static constexpr ::Hardware::Accessors::FieldInfo describe(::Hardware::Accessors::Slot<slot>) { \
    return {::Hardware::Field::name, sizeof(T), readOnly};                                        \
  }                                                                                               \
  T name() const { return Accessor::get<T>(slot); }                                               \
  bool is##Name##Valid() const { return Accessor::has(slot); }                                    \
  U16 name##Len() const { return Accessor::widthOf(slot); }                                       \
  U16 name##Offset() const { return Accessor::offsetOf(slot); }
