/*
 * Checks the text that traces, logs, the in-memory record and failed assertions give. Output of
 * the test's own process is gathered by a Capture declared before anything is written. Where the
 * process must end, a death test runs the statement in a child and matches its standard error.
 */
#include <gmock/gmock.h>

#include "base/zel/Clock.h"
#include "base/zel/FastTrace.h"
#include "base/zel/Log.h"
#include "base/zel/Output.h"

namespace {

ZEL_SOURCE("SomeSource")
ZEL_TRACE_FACILITY("OutputTest")

using testing::ElementsAre;

TEST(Trace, IsOffUntilItsLevelIsSetAndThenPrintsItsPieces) {
  Zel::Capture capture;
  int evaluated = 0;
  ZEL_TRACE(8, ++evaluated);
  // Each digit after the slash is a level of its own: 0 and 8 go on, 7 stays off and its argument
  // unevaluated.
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

// The variable is read as the library loads, so the trace runs in a program started afresh.
TEST(Trace, TheEnvironmentSwitchesLevelsOnAtLoad) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Levels 3 and 9 go on for this facility, so the child prints its trace and, with 8 off, exits
  // with 0.
  setenv("VORN_TRACE", "Other/8,OutputTest/39", /*overwrite=*/1);
  EXPECT_EXIT(
      {
        ZEL_TRACE(3, "on");
        std::exit(_defaultTraceHandle.enabled(8) ? 1 : 0);
      },
      testing::ExitedWithCode(0), "OutputTest/3 SomeSource:[0-9]+ TestBody: on");
  unsetenv("VORN_TRACE");
}

TEST(FastTrace, KeepsTheLatestRecordsAsTheyWereWritten) {
  Zel::Capture capture;
  // Fills the record, so the single write below pushes out "old 0".
  for (size_t n = 0; n < Blinklog::capacity; ++n) Blinklog::write("old {}", n);
  Zel::traceSettingIs("OutputTest/8");
  DUOLOG(8, "%s: {} %s", __func__, U8{7}, std::string("gone by now"));
  Zel::traceSettingIs("");

  const auto lines = Blinklog::lines();
  EXPECT_EQ(lines.front(), "old 1");
  EXPECT_EQ(lines.back(), "TestBody: 7 gone by now");
  EXPECT_THAT(capture.traces(), ElementsAre(lines.back()));

  std::string text(100, 'x');
  Blinklog::write("{}", text.c_str());
  text[0] = 'y';
  // Cut to 71 characters, and still starting with x because the write copied the text.
  EXPECT_EQ(Blinklog::lines().back(), std::string(71, 'x'));
}

TEST(Log, SuppressesRepeatsWithinTheInterval) {
  Zel::Capture capture;
  Zel::ManualClock clock;
  Zel::LogHandle handle({"TABLE_FULL", "Table %s is full", "", "", 3}, 30);
  // The calls fall at 0, 29 and 30: the second is suppressed, the third logs again.
  for (double wait : {0, 29, 1}) {
    clock.advance(wait);
    Zel::log(handle, {"A"});
  }
  EXPECT_THAT(capture.logs(), ElementsAre("TABLE_FULL", "TABLE_FULL"));
  EXPECT_EQ(capture.lines[1].kind, Zel::Line::Kind::suppressedLog);
  EXPECT_EQ(capture.lines[2].text, "Table A is full");
}

TEST(Assert, NamesConditionSourceLineAndFunction) {
  const int n = 3;
  EXPECT_DEATH(ZEL_ASSERT(n < 2), "SomeSource:[0-9]+: .*TestBody.*`n < 2' failed");
  EXPECT_DEATH(ZEL_ASSERT_AS(n < 2, "size() < 2"), "`size\\(\\) < 2' failed");
  // The message is printed ahead of the failure line.
  EXPECT_DEATH(ZEL_SASSERT(n < 2, "n is ", n), "n is 3\n.*`\"n < 2\" == nullptr' failed");
  EXPECT_DEATH(ZEL_FAIL("0"), "`0' failed");
  EXPECT_DEATH(ZEL_FAIL("false", "Unknown ", n), "Unknown 3\n.*`\"false\" == nullptr' failed");
}

}  // namespace
