// Checks that every accessor class goes through. The expectations are literals, written apart from the rows
// that describe the class, so that a slip in either shows.
#pragma once

#include <gmock/gmock.h>

#include <vector>

#include "accessors/engine/Accessor.h"

namespace AccessorTest {

using Hardware::ChipType;
using Hardware::Accessors::Schema;

// Sets of numbers are written as ranges: "0-4,6-16".
constexpr const char* firstGeneration = "4-8";
constexpr const char* secondGeneration = "10-12,14-16";

struct ExpectedLayout {
  const char* chips;
  const char* variants;
  U16 fieldCount;
  const char* bits;  // those that some field covers
};

// The class, also by name, has exactly the pairs listed. On each of them every field, when written, changes
// its own bits and no others and reads back; and the fields add up to the expected count and bits.
void expectLayouts(const Schema& schema, std::initializer_list<ExpectedLayout> layouts);

struct ExpectedFacts {
  const char* chips;
  const char* variants;
  U32 entries;  // 1 for a register
  U16 width;
  U32 arrayElements;
  U16 instanceCount;
};

void expectFacts(const Schema& schema, std::initializer_list<ExpectedFacts> facts);

struct ExpectedAddress {
  const char* chips;
  const char* variants;
  U16 core;
  U32 tableEntry;
  U16 arrayIndex;
  U32 schanAddr;
  U32 accType;
  U32 dstBlk;
};

void expectAddresses(const Schema& schema, std::initializer_list<ExpectedAddress> addresses);

// The words of `getAllFields()`, less the zeros at the end: EXPECT_EQ(words(entry), (Words{0x12, 0x34})).
using Words = std::vector<U32>;

Words words(const auto& accessor) {
  const auto image = accessor.getAllFields();
  Words result(sizeof image / sizeof(U32));
  std::memcpy(result.data(), &image, sizeof image);
  while (!result.empty() && result.back() == 0) result.pop_back();
  return result;
}

// For EXPECT_DEATH: the assertion with exactly this condition.
testing::Matcher<const std::string&> asserts(const std::string& condition);

}  // namespace AccessorTest
