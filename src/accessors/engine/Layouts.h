// Describing an accessor class, in its source file, by three lists of rows: formats, sizes and addresses.
// VORN_SCHEMA compiles them into the class's schema and refuses, at compile time, rows that contradict each
// other or the class's declaration.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <optional>
#include <utility>

#include "accessors/engine/Table.h"

namespace Hardware::Accessors {

using enum ChipType;
using enum Field;

// Does not compile when the condition is false, and the compiler's message then quotes the rule.
constexpr void demand(bool condition, const char* rule) {
  if (!condition) throw rule;
}

// A set of chip types: one, a list in braces, or a union by `|`.
struct Chips {
  template <std::same_as<ChipType>... Each>
  constexpr Chips(Each... each) : bits((... | (U32{1} << static_cast<U8>(each)))) {}

  friend constexpr Chips operator|(Chips a, Chips b) {
    a.bits |= b.bits;
    return a;
  }

  U32 bits;
};

constexpr Chips firstGeneration{bcm88375A0, bcm88375B0, bcm88470A0, bcm88470B0, bcm88680A0};
constexpr Chips secondGeneration{bcm88690B0, bcm88800A0, bcm88850A0, bcm88859A2, bcm88480A0, bcm88480B0};

// A set of variants.
struct Variants {
  friend constexpr Variants operator|(Variants a, Variants b) { return {a.bits | b.bits}; }

  U32 bits;
};

constexpr Variants anyVariant{Schema::anyVariant};

// Both ends are included.
constexpr Variants variantRange(int first, int last) {
  demand(first <= last && last < Schema::lastVariant, "a variant is below Schema::lastVariant");
  return {(U32{2} << last) - (U32{1} << first)};
}

constexpr Variants variant(std::convertible_to<int> auto... each) { return (... | variantRange(each, each)); }

// The value of a discriminator.
struct Fixed {
  U8 value;
};

struct Position {
  Field id;
  U16 offset;
  U16 width;
  std::optional<Fixed> fixed = {};
};

// The formats decide which pairs a class has. A pair's layout is the union of the formats that name it, so
// what several layouts share may be a row of its own. Discriminators are handled in the order they are
// written.
struct Format {
  Chips chips;
  Variants variants;
  std::initializer_list<Position> positions;
};

// The entry count of a table that the chip's table manager sizes: every index but this one is accepted.
constexpr U32 unbounded = 0xffffffff;

// Exactly one size and one address must apply to each pair.
struct Size {
  Chips chips;
  Variants variants = anyVariant;
  U32 entries = 1;  // of each array element
  U8 width;         // in 32-bit words
  U32 arrayElements = 1;
  std::optional<U32> span = {};  // the count that `entrySpans` reports, where that is not `entries`
};

// An entry is at base + arrayIndex * stride + tableEntry.
struct Address {
  Chips chips;
  Variants variants = anyVariant;
  U32 base = 0;
  std::optional<U32> stride = {};          // where that is not `entries`
  std::initializer_list<Core> cores = {};  // one for each instance; none for a format that no chip holds
};

template <class Class, const auto& formats, const auto& sizes, const auto& addresses>
class SchemaBuilder {
  using FormatSet = unsigned __int128;  // one bit for each row
  static_assert(std::size(formats) <= sizeof(FormatSet) * AsicUtils::byteBits);

  static constexpr bool names(const auto& row, U32 chip, U8 variant) {
    return (row.chips.bits >> chip & row.variants.bits >> variant & 1) != 0;
  }

  template <int count = 0>
  static constexpr auto describeFields() {
    if constexpr (requires { Class::describe(Slot<count>{}); }) {
      return describeFields<count + 1>();
    } else {
      return []<int... slot>(std::integer_sequence<int, slot...>) {
        return std::array{Class::describe(Slot<slot>{})...};
      }(std::make_integer_sequence<int, count>{});
    }
  }
  static constexpr auto fields = describeFields();

  static constexpr auto slots = [] {
    std::array<U8, fieldIdLimit> result;
    result.fill(Schema::noSlot);
    for (size_t slot = 0; slot < fields.size(); ++slot) result[fieldId(fields[slot].id)] = slot;
    return result;
  }();

  // Numbers the pairs, and the layouts: pairs that are named by the same formats share one.
  struct Plan {
    static constexpr int maxPairs = 256;

    std::array<Schema::Chip, Schema::chipLimit> chips{};
    int pairCount = 0;
    int layoutCount = 0;
    FormatSet formatsOf[maxPairs]{};  // by layout
    int layoutOf[maxPairs]{};         // by pair
  };

  static constexpr Plan plan = [] {
    Plan result;
    for (U32 chip = 0; chip < Schema::chipLimit; ++chip) {
      U32 variants = 0;
      for (const Format& format : formats) {
        variants |= format.chips.bits >> chip & 1 ? format.variants.bits : 0;
      }
      result.chips[chip] = {variants, static_cast<U16>(result.pairCount)};
      for (int variant = 0; variant < static_cast<int>(std::bit_width(variants)); ++variant) {
        FormatSet set = 0;
        for (const Format& format : formats) set = set << 1 | names(format, chip, variant);
        int layout = 0;
        while (layout < result.layoutCount && result.formatsOf[layout] != set) ++layout;
        if (layout == result.layoutCount) result.formatsOf[result.layoutCount++] = set;
        result.layoutOf[result.pairCount++] = layout;
      }
    }
    return result;
  }();

  static constexpr void forEachPosition(int layout, auto visit) {
    int bit = std::size(formats);
    for (const Format& format : formats) {
      if (!(plan.formatsOf[layout] >> --bit & 1)) continue;
      for (const Position& position : format.positions) {
        demand(slots[fieldId(position.id)] != Schema::noSlot,
               "the class declares every field of its formats");
        visit(position, slots[fieldId(position.id)]);
      }
    }
  }

  static constexpr auto places = [] {
    std::array<Place, plan.layoutCount * fields.size()> result{};
    std::array<unsigned, fields.size()> widest{};
    for (int layout = 0; layout < plan.layoutCount; ++layout) {
      forEachPosition(layout, [&](const Position& position, U8 slot) {
        Place& place = result[layout * fields.size() + slot];
        demand(!place.present(), "a layout has each field once");
        place = Place(position.offset, position.width);
        if (position.width > widest[slot]) widest[slot] = position.width;
      });
    }
    for (size_t slot = 0; slot < fields.size(); ++slot) {
      demand(widest[slot] != 0, "every declared field is in some format");
      demand(fields[slot].valueBytes == std::bit_ceil((widest[slot] - 1) / AsicUtils::byteBits + 1),
             "a value type is the smallest that holds the field in all layouts");
    }
    return result;
  }();

  // What the pairs of one layout share.
  struct Layout {
    Pair pair{};
    int bits = 0;
  };

  static constexpr auto layouts = [] {
    std::array<Layout, plan.layoutCount> result{};
    for (int index = 0; index < plan.layoutCount; ++index) {
      Layout& layout = result[index];
      layout.pair.places = &places[index * fields.size()];
      forEachPosition(index, [&](const Position& position, U8 slot) {
        ++layout.pair.fieldCount;
        if (position.offset + position.width > layout.bits) layout.bits = position.offset + position.width;
        if (!position.fixed) return;
        demand(fields[slot].readOnly && fields[slot].valueBytes == 1 &&
                   position.fixed->value >> position.width == 0,
               "a discriminator is a read-only byte that holds its value");
        layout.pair.discriminator[layout.pair.discriminatorCount++] = {slot, position.fixed->value};
      });
    }
    return result;
  }();

  template <class Row, size_t count>
  static constexpr const Row& rowFor(const Row (&rows)[count], U32 chip, U8 variant) {
    size_t found = count;
    for (size_t row = 0; row < count; ++row) {
      if (!names(rows[row], chip, variant)) continue;
      demand(found == count, "no pair has two sizes or two addresses");
      found = row;
    }
    demand(found != count, "every pair has a size and an address");
    return rows[found];
  }

  static constexpr Pair describePair(const Layout& layout, const Size& size, const Address& address) {
    demand(layout.bits <= size.width * AsicUtils::wordBits, "every field lies within its entry");
    Pair pair = layout.pair;
    pair.entries = size.entries;
    pair.width = size.width;
    pair.arrayElements = size.arrayElements;
    pair.span = {0, size.span.value_or(size.entries)};
    pair.base = address.base;
    pair.stride = address.stride.value_or(size.entries);
    for (Core core : address.cores) pair.cores[pair.coreCount++] = core;
    return pair;
  }

  static constexpr auto pairs = [] {
    std::array<Pair, plan.pairCount> result{};
    for (U32 chip = 0; chip < Schema::chipLimit; ++chip) {
      for (U32 variants = plan.chips[chip].variants; variants != 0; variants &= variants - 1) {
        const U8 variant = std::countr_zero(variants);
        const int pair = plan.chips[chip].firstPair + variant;
        result[pair] = describePair(layouts[plan.layoutOf[pair]], rowFor(sizes, chip, variant),
                                    rowFor(addresses, chip, variant));
      }
    }
    return result;
  }();

  static_assert(Class::storageBytes == std::ranges::max(sizes, {}, &Size::width).width * AsicUtils::wordBytes,
                "the storage is as large as the widest entry");

 public:
  static constexpr Schema build(const char* name) {
    return {name, Class::describesTable, Class::storageBytes, fields, pairs.data(), plan.chips, slots};
  }
};

}  // namespace Hardware::Accessors

// Stands in namespace Hardware, after the three arrays, which stand in Hardware::Accessors.
#define VORN_SCHEMA(Class, formats, sizes, addresses)                                                     \
  constinit const Accessors::Schema Class::schema =                                                       \
      Accessors::SchemaBuilder<Class, Accessors::formats, Accessors::sizes, Accessors::addresses>::build( \
          #Class);
