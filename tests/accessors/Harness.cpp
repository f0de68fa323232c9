/*
 * Walks the pairs of chip and variant that a test's rows name and holds the class to the numbers
 * in the row. The three public checks share forEachPair, which opens the ranges, looks the pair up
 * in the schema and hands it to a callback with its row. The layout check drives a Probe over a
 * raw buffer, slot by slot, then asks the accessor made by name for the same totals. Facts and
 * addresses go through the accessor made by name alone.
 */
#include "tests/accessors/Harness.h"

#include <set>
#include <sstream>

#include "accessors/AccessorFactory.h"

namespace AccessorTest {
namespace {

using Pair = std::pair<int, int>;

// Without a dash, find gives npos, npos + 1 is 0, and the whole text serves as first and last;
// with one, stoi stops at the dash. "0-2,7" gives 0, 1, 2, 7, in the order written.
std::vector<int> numbers(const char* ranges) {
  std::vector<int> result;
  std::istringstream in(ranges);
  for (std::string range; std::getline(in, range, ',');) {
    const int last = std::stoi(range.substr(range.find('-') + 1));
    for (int number = std::stoi(range); number <= last; ++number) result.push_back(number);
  }
  return result;
}

// A pair that the schema lacks ends the whole walk, since ASSERT_TRUE returns from this function;
// the caller still carries on after it.
void forEachPair(const Schema& schema, const auto& rows, auto check) {
  for (const auto& row : rows) {
    for (int chip : numbers(row.chips)) {
      for (int variant : numbers(row.variants)) {
        SCOPED_TRACE(Zel::join({schema.name, " chip ", chip, " variant ", variant}));
        ASSERT_TRUE(schema.find(chip, variant));
        check(row, ChipType(chip), U8(variant));
      }
    }
  }
}

template <class Bits>
Bits run(int offset, int width) {
  Bits bits;
  // An offset of 30 and a width of 4 set the top two bits of word 0 and the low two of word 1.
  for (int bit = offset; bit < offset + width; ++bit) bits.words[bit / 32] |= 1u << bit % 32;
  return bits;
}

Raw1024 inverse(Raw1024 bits) {
  for (U32& word : bits.words) word = ~word;
  return bits;
}

// Reaches the typed members' implementation by slot.
struct Probe : Hardware::Accessors::Accessor {
  // Works on the caller's buffer, so entry shows what a setter wrote and must outlive the probe.
  Probe(const Schema& schema, ChipType chip, Raw1024& entry, U8 variant)
      : Accessor(schema, chip, entry.bytes(), schema.storageBytes, /*existing=*/false, variant) {}
  using Accessor::fill, Accessor::set;
};

void expectFieldKeepsToItsBits(const Schema& schema, Probe& probe, Raw1024& entry, U8 slot) {
  const auto& field = schema.fields[slot];
  const std::string name(accessorName(field.id));
  SCOPED_TRACE(name);
  const int width = probe.fieldWidth(fieldId(field.id));
  const auto own = run<Raw1024>(probe.fieldOffset(fieldId(field.id)), width);
  const auto ones = run<Raw512>(0, width);
  const auto write = [&](const Raw512& value) {
    width <= 32 ? probe.set(slot, value.words[0]) : probe.set(slot, value);
  };

  entry = {};
  write(ones);
  EXPECT_EQ(entry, own);
  // A width of 100 is read back in two parts, the second holding 36 ones.
  for (int part = 0; part * 64 < width; ++part) {
    EXPECT_EQ(probe.stringField(name, part), ones.bits(part * 64, 64));
  }

  // Zeros written over ones show that a setter clears the old bits instead of merging into them.
  entry = inverse({});
  write({});
  EXPECT_EQ(entry, inverse(own));
  EXPECT_EQ(probe.stringField(name, 0), 0u);

  entry = {};
  probe.fill(slot);
  EXPECT_EQ(entry, own);
}

void expectLayout(const Schema& schema, const ExpectedLayout& expected, ChipType chip, U8 variant) {
  Raw1024 entry;
  Probe probe(schema, chip, entry, variant);
  std::set<int> covered;
  int count = 0;
  for (U8 slot = 0; slot < schema.fields.size(); ++slot) {
    const U32 id = fieldId(schema.fields[slot].id);
    if (!probe.isFieldValid(id)) continue;
    ++count;
    for (int bit = 0; bit < probe.fieldWidth(id); ++bit) covered.insert(probe.fieldOffset(id) + bit);
    expectFieldKeepsToItsBits(schema, probe, entry, slot);
  }
  EXPECT_EQ(count, expected.fieldCount);
  // The set is sorted and merges overlaps, so expected.bits must be ascending and without repeats.
  EXPECT_EQ(std::vector(covered.begin(), covered.end()), numbers(expected.bits));

  Raw8192 mask;
  for (int bit : numbers(expected.bits)) mask.bitsIs(bit, 1, 1);
  const auto byName = Hardware::stringObj(schema.name, chip, variant);
  EXPECT_EQ(byName->fieldCount(), expected.fieldCount);
  EXPECT_EQ(byName->allFieldsMask(), mask);
}

}  // namespace

void expectLayouts(const Schema& schema, std::initializer_list<ExpectedLayout> layouts) {
  std::set<Pair> listed;
  forEachPair(schema, layouts, [&](const ExpectedLayout& expected, ChipType chip, U8 variant) {
    listed.emplace(int(chip), variant);
    expectLayout(schema, expected, chip, variant);
  });

  std::set<Pair> valid;
  const std::string name = schema.name;
  for (int chip : numbers("0-40,255")) {
    // An int, as a U8 would wrap from 255 to 0 and never end the loop.
    for (int variant = 0; variant <= 255; ++variant) {
      if (Hardware::chipTypeVariantValid(name, ChipType(chip), variant)) valid.emplace(chip, variant);
    }
  }
  EXPECT_EQ(valid, listed) << name;
}

void expectFacts(const Schema& schema, std::initializer_list<ExpectedFacts> facts) {
  forEachPair(schema, facts, [&](const ExpectedFacts& expected, ChipType chip, U8 variant) {
    const auto accessor = Hardware::stringObj(schema.name, chip, variant);
    EXPECT_EQ(accessor->isTable() ? accessor->entries() : 1, expected.entries);
    EXPECT_EQ(accessor->width(), expected.width);
    EXPECT_EQ(accessor->arrayElements(), expected.arrayElements);
    EXPECT_EQ(accessor->instanceCount(), expected.instanceCount);
  });
}

void expectAddresses(const Schema& schema, std::initializer_list<ExpectedAddress> addresses) {
  forEachPair(schema, addresses, [&](const ExpectedAddress& expected, ChipType chip, U8 variant) {
    // An output that the call leaves unwritten keeps ~0 and so differs from any other expected
    // value.
    U32 schanAddr = ~0u, accType = ~0u, dstBlk = ~0u;
    EXPECT_TRUE(Hardware::stringObj(schema.name, chip, variant)
                    ->getSchanAddress(schanAddr, accType, dstBlk, expected.core, expected.tableEntry,
                                      expected.arrayIndex));
    EXPECT_EQ(std::tie(schanAddr, accType, dstBlk),
              std::tie(expected.schanAddr, expected.accType, expected.dstBlk))
        << "core " << expected.core;
  });
}

// The quotes are those of glibc's assert message; they keep out a longer condition that merely
// contains this one.
testing::Matcher<const std::string&> asserts(const std::string& condition) {
  return testing::HasSubstr("Assertion `" + condition + "' failed");
}

}  // namespace AccessorTest
