#include <gmock/gmock.h>

#include "base/zel/Output.h"
#include "base/zel/Trace.h"

namespace {

ZEL_SOURCE("SomeSource")
ZEL_TRACE_FACILITY("OutputTest")

using testing::ElementsAre;

TEST(Trace, IsOffUntilItsLevelIsSetAndThenPrintsItsPieces) {
  Zel::Capture capture;
  int evaluated = 0;
  ZEL_TRACE(8, ++evaluated);
  Zel::traceSettingIs("Other,Output*/08");
  ZEL_TRACE(7, ++evaluated);
  ZEL_TRACE(8, "byte ", U8{65}, " flag ", true, ' ', Zel::Hex{0xab, 4}, ' ', std::hex, 255);
  ZEL_TRACE(0, 255);
  Zel::traceSettingIs("");
  ZEL_TRACE(0, ++evaluated);

  EXPECT_EQ(evaluated, 0);
  EXPECT_THAT(capture.traces(), ElementsAre("byte 65 flag 1 00ab ff", "255"));
  EXPECT_THAT(capture.lines[0].origin, testing::MatchesRegex("SomeSource:[0-9]+ TestBody"));
}

TEST(Assert, NamesConditionSourceLineAndFunction) {
  const int n = 3;
  EXPECT_DEATH(ZEL_ASSERT(n < 2), "SomeSource:[0-9]+: .*TestBody.*`n < 2' failed");
  EXPECT_DEATH(ZEL_ASSERT_AS(n < 2, "size() < 2"), "`size\\(\\) < 2' failed");
  EXPECT_DEATH(ZEL_SASSERT(n < 2, "n is ", n), "n is 3\n.*`\"n < 2\" == nullptr' failed");
  EXPECT_DEATH(ZEL_FAIL("0"), "`0' failed");
  EXPECT_DEATH(ZEL_FAIL("false", "Unknown ", n), "Unknown 3\n.*`\"false\" == nullptr' failed");
}

}  // namespace
