/*
 * Checks how value types compare, hash, and turn into text and back, and how range-limited
 * integers and enumerations refuse bad input. Two value types are added here to those of the
 * model: one with neither order nor hash, and one that only changes a default. Text written by
 * stringValue is fed to the constructor that reads it, so both directions must agree on field
 * order and quoting.
 */
#include <gmock/gmock.h>

#include "tests/base/Model.h"

namespace Sample {

using Words = std::array<U64, 2>;

// Combines a nested value, an array, a bool and a signed number, so that the text test meets each
// of these forms.
class Path {
  ZEL_VALUE(Path, .hashable = false, .ordered = false)
  ZEL_FIELD(route, Route)
  ZEL_FIELD(words, Words)
  ZEL_FIELD(up, bool)
  ZEL_FIELD(offset, S32)
};

// Adds no field: its text has its own type name but the four fields of Route.
class BlueRoute : public Route {
  ZEL_VALUE(BlueRoute)
  BlueRoute() { colourIs(Colour::blue); }
};

namespace {

using testing::HasSubstr;
using testing::ThrowsMessage;

TEST(Value, ComparesAndHashesEveryFieldInOrder) {
  // The port is compared before the label, so a < b although "z" sorts after "a".
  const Route a(1, "z"), b(2, "a");
  Route c = b;
  EXPECT_TRUE(c.isEq(b) && c.hash() == b.hash() && a < b);
  c.middleIs(0xff);
  // Only 6 bits of 0xff are kept, and they start at bit 4: 0x3f << 4 is 0x3f0.
  EXPECT_EQ(c.word(), 0x3f0u);
  EXPECT_TRUE(c != b && c.hash() != b.hash() && c > b && c.hash(1) != c.hash());

  // The missing order shows at compile time, the missing hash only when it is called.
  static_assert(!std::three_way_comparable<Path>);
  EXPECT_THROW(Path().hash(), Zel::UnhashableError);
}

TEST(Value, RoundTripsThroughItsText) {
  Path path;
  // Within the quotes, only the quote and the backslash are escaped; brackets and commas stand as
  // they are.
  path.routeIs({48, "it's (a), \\"});
  path.wordsIs({1, ~U64{0}});
  path.upIs(true);
  path.offsetIs(-3);
  const Pilko::String text =
      R"(Sample::Path(route=Sample::Route(port=48, colour=green, label='it\'s (a), \\', word=0), )"
      "words=[1, 18446744073709551615], up=true, offset=-3)";
  EXPECT_EQ(path.stringValue(), text);
  // std::hex on the stream must not leak into the value's text, which stays decimal.
  EXPECT_EQ(Zel::join({std::hex, path}), text);
  EXPECT_EQ(Path(text), path);

  EXPECT_EQ(BlueRoute().stringValue(), "Sample::BlueRoute(port=1, colour=blue, label='', word=0)");
  // Reading takes more than writing produces: a number for the colour and hexadecimal for the
  // word.
  EXPECT_EQ(BlueRoute("Sample::BlueRoute(port=1, colour=6, label='', word=0x0)"), BlueRoute());
}

TEST(Value, RefusesMalformedTextAndNamesTheField) {
  // The field at fault is named in brackets. A port of 49 is a proper number out of range, yet it
  // arrives as a ParseError here, while Port("257") on its own throws RangeError.
  const std::pair<const char*, const char*> cases[] = {
      {"", "expected Sample::Route("},
      {"Sample::Route(port=1)", "(colour): missing"},
      {"Sample::Route(port=1x, colour=red, label='', word=0)", "(port): '1x' is not a number"},
      {"Sample::Route(port=49, colour=red, label='', word=0)", "(port): Sample::Port::value < 1 or > 48"},
      {"Sample::Route(port=1, colour=pink, label='', word=0)", "(colour): 'pink' is not a value of Colour"},
      {"Sample::Route(port=1, colour=4, label='', word=0)", "(colour): '4' is not a value of Colour"},
      {"Sample::Route(port=1, colour=red, label='a\\", "(label): the quote is not closed"},
      {"Sample::Route(port=1, colour=red, label='a'b, word=0)", "(label): trailing text after the quote"},
      {"Sample::Route(port=1, colour=red, label='', word=4294967296)",
       "(word): '4294967296' is not a number"},
      {"Sample::Route(port=1, colour=red, label='', word=-1)", "(word): '-1' is not a number"},
      {"Sample::Route(port=1, colour=red, label='', word=0, more=1)", "expected )"},
      {"Sample::Route(port=1, colour=red, label='', word=0) ", "trailing text"},
  };
  for (const auto& c : cases) {
    EXPECT_THAT([&] { Route{c.first}; }, ThrowsMessage<Zel::ParseError>(HasSubstr(c.second))) << c.first;
  }
}

TEST(Integer, IsTestedBeforeItIsNarrowed) {
  EXPECT_EQ(Port().value(), 1);
  EXPECT_EQ(Zel::join({Port(48)}), "48");
  // 257 cut to 8 bits would be 1, a valid port, so the test has to come before the narrowing.
  for (int bad : {0, 49, 257, -1}) {
    EXPECT_THAT([&] { Port{bad}; },
                ThrowsMessage<Zel::RangeError>("Sample::Port::value < 1 or > 48 not allowed"));
  }
  EXPECT_THROW(Port("257"), Zel::RangeError);
}

TEST(Enum, IsFoundByNameOrNumber) {
  EXPECT_EQ(Sample::ColourInstance(6), Colour::blue);
  EXPECT_EQ(Sample::ColourInstance("green"), Colour::green);
  EXPECT_THROW(Sample::ColourInstance(2), Zel::RangeError);
  Colour colour{};
  Zel::sequenceToValue("blue", colour);
  EXPECT_EQ(colour, Colour::blue);
  // A value without a name prints as its number.
  EXPECT_EQ(Zel::join({Colour::red, ' ', Colour{9}}), "red 9");
}

}  // namespace
}  // namespace Sample
