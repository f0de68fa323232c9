// All that is known about one accessor class, as constant data, and the answers that need no entry buffer.
// Layouts.h builds a schema at compile time from the rows of the class's source file.
#pragma once

#include <array>
#include <span>

#include "accessors/Field.h"
#include "accessors/engine/Place.h"
#include "base/asic/AsicBase.h"

namespace Hardware {

// The only variant of a class that has one format. It also stands for the rest where they share its answer.
constexpr U8 defaultVariant = 0;

}  // namespace Hardware

namespace Hardware::Accessors {

// A chip type as the static facts take it: a whole number, so that 260 is not mistaken for 4.
struct ChipNumber {
  constexpr ChipNumber(U32 number) : value(number) {}
  constexpr ChipNumber(ChipType chipType) : value(static_cast<U32>(chipType)) {}

  U32 value;
};

// A field as its class declares it. Its slot is its position among the class's fields.
struct FieldInfo {
  bool isBitArray() const { return valueBytes > sizeof(U64); }

  Field id;
  U8 valueBytes;
  bool readOnly;
};

// A read-only field whose value tells the chip which format an entry has.
struct Discriminator {
  U8 slot;
  U8 value;
};

// The header fields that take an S-channel message to one instance of a table.
struct Core {
  U8 accType;
  U16 dstBlk;
};

// One supported pair of chip type and variant.
struct Pair {
  static constexpr int maxDiscriminators = 4;
  static constexpr int maxCores = 4;

  std::span<const Discriminator> discriminators() const { return {discriminator, discriminatorCount}; }

  const Place* places;  // by slot
  U32 entries;
  U32 arrayElements;
  AsicUtils::EntrySpan span;
  U32 base;
  U32 stride;
  U8 width;
  U8 fieldCount;
  U8 discriminatorCount;
  U8 coreCount;  // 0: the pair has no address
  Discriminator discriminator[maxDiscriminators];
  Core cores[maxCores];
};

struct Schema {
  static constexpr U32 chipLimit = 32;
  // Stands for itself and every greater variant. Only a class that accepts any variant has it.
  static constexpr U8 lastVariant = 31;
  static constexpr U32 anyVariant = ~U32{0};
  static constexpr U8 noSlot = 0xff;

  struct Chip {
    U32 variants;   // one bit each
    U16 firstPair;  // that of variant 0; the others follow
  };

  U32 variantsOf(ChipNumber chip) const { return chip.value < chipLimit ? chips[chip.value].variants : 0; }

  // Null where the class lacks the pair.
  const Pair* find(ChipNumber chip, U8 variant) const {
    if (variant > lastVariant) variant = lastVariant;
    return variantsOf(chip) >> variant & 1 ? &pairs[chips[chip.value].firstPair + variant] : nullptr;
  }

  // `noSlot` where the class lacks the field.
  U8 slotOf(U32 fieldId) const { return fieldId < fieldIdLimit ? slots[fieldId] : noSlot; }
  U8 slotOf(std::string_view fieldName) const;

  // These end the process on a pair that the class lacks.
  U32 entries(ChipNumber chip, U8 variant) const;
  U16 width(ChipNumber chip, U8 variant) const;
  U32 indexMin(ChipNumber chip, U8 variant) const;
  U32 arrayElements(ChipNumber chip, U8 variant) const;
  U32 arrayIndexMin(ChipNumber chip, U8 variant) const;
  U32 maxIdentifier(ChipNumber chip, U8 variant) const;
  U32 addrStride(ChipNumber chip, U8 variant) const;
  AsicUtils::EntrySpans entrySpans(ChipNumber chip, U8 variant) const;
  U16 fieldCount(ChipNumber chip, U8 variant) const;
  U16 instanceCount(ChipNumber chip, U8 variant) const;
  bool hasIdentifier(ChipNumber chip, U8 variant, U32 identifier) const;
  Raw8192 allFieldsMask(ChipNumber chip, U8 variant) const;

  // These answer 0 or false.
  U32 variantCount(ChipNumber chip) const;
  // Whether the pair has the field, and `number` passes its setter's bound there.
  bool takes(ChipNumber chip, U8 variant, Field field, U64 number) const;
  // The field's width in bits in the pair.
  U16 widthOf(ChipNumber chip, U8 variant, Field field) const;
  bool recognises(ChipType chip, const U8* buf, U16 len, U8 variant) const;
  bool schanAddress(ChipNumber chip, U8 variant, U32& schanAddr, U32& accType, U32& dstBlk, U16 identifier,
                    U32 tableEntry, U16 arrayIndex) const;

  const char* name;
  bool isTable;
  U16 storageBytes;
  std::span<const FieldInfo> fields;
  const Pair* pairs;
  std::array<Chip, chipLimit> chips;
  std::array<U8, fieldIdLimit> slots;
};

}  // namespace Hardware::Accessors
