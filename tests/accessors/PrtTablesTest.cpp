/*
 * Checks the layouts, sizes and addresses of a TCAM, its equally long companion table and a
 * profile table, then the bits that their setters produce. The later tests build an entry in its
 * own storage, set fields by name and compare the raw words, so a field that moves or changes
 * width shows up as a different number.
 */
#include "accessors/PortTerminationPtcProfile.h"
#include "accessors/PrtVirtualPortAd.h"
#include "accessors/PrtVirtualPortTcam.h"
#include "tests/accessors/Harness.h"

namespace AccessorTest {
namespace {

using namespace Hardware;
using enum ChipType;

TEST(PrtTables, Layouts) {
  expectLayouts(PrtVirtualPortTcam::schema, {{secondGeneration, "0", 10, "0-76"}});
  expectLayouts(PrtVirtualPortAd::schema, {{"10,12,14", "0", 2, "0-23"}, {"11,15-16", "0", 2, "0-25"}});
  expectLayouts(PortTerminationPtcProfile::schema, {{secondGeneration, "0", 1, "0-3"}});
}

TEST(PrtTables, FactsAndAddresses) {
  // The first two tables have 512 entries on each of these chips, so their last entry is at base +
  // 0x1ff. The profile table grows from 256 to 1024 entries on chips 11, 15 and 16.
  expectFacts(PrtVirtualPortTcam::schema, {{"10,12", "0", 512, 3, 1, 2}, {"11,14-16", "0", 512, 3, 1, 1}});
  expectFacts(PrtVirtualPortAd::schema, {{"10,12", "0", 512, 1, 1, 2}, {"11,14-16", "0", 512, 1, 1, 1}});
  expectFacts(PortTerminationPtcProfile::schema,
              {{"10,12", "0", 256, 1, 1, 2}, {"14", "0", 256, 1, 1, 1}, {"11,15-16", "0", 1024, 1, 1, 1}});
  expectAddresses(PrtVirtualPortTcam::schema, {{"10", "0", 0, 0, 0, 0x700000, 16, 2},
                                               {"10", "0", 1, 511, 0, 0x7001ff, 30, 9},
                                               {"11", "0", 0, 511, 0, 0x7001ff, 4, 10},
                                               {"12,14", "0", 0, 511, 0, 0x7001ff, 0, 14},
                                               {"12", "0", 1, 511, 0, 0x7001ff, 0, 26},
                                               {"15-16", "0", 0, 511, 0, 0x7001ff, 16, 17}});
  expectAddresses(PrtVirtualPortAd::schema, {{"11", "0", 0, 0, 0, 0x540000, 4, 10}});
  expectAddresses(PortTerminationPtcProfile::schema,
                  {{"12", "0", 1, 255, 0, 0x5500ff, 0, 26}, {"16", "0", 0, 1023, 0, 0x5503ff, 16, 17}});
}

TEST(PrtVirtualPortTcam, WritesOfEachHalf) {
  // Bit 0 is the write command, bits 3 and 4 are the valid bits, and the low half of the key
  // starts at bit 6. The first word is therefore (0x12345 << 6) + 8 + 1 = 0x0048d149. The high
  // half starts at bit 24 and runs into the second word, which gives 0x45000000 and 0x123.
  PrtVirtualPortTcam::WithStorage low(bcm88690B0, 0);
  low.prtKbrInfoHalfLsbIs(0x12345);
  low.prtKbrInfoHalfLsbMaskIs(0x1ffff);
  low.prtcamTcamCpuCmdValidsIs(1);
  low.prtcamTcamCpuCmdWrIs(1);
  EXPECT_EQ(words(low), (Words{0x0048d149, 0x07fffc00}));

  PrtVirtualPortTcam::WithStorage high(bcm88690B0, 0);
  high.prtKbrInfoHalfMsbIs(0x12345);
  high.prtKbrInfoHalfMsbMaskIs(0x1ffff);
  high.prtcamTcamCpuCmdValidsIs(2);
  high.prtcamTcamCpuCmdWrIs(1);
  EXPECT_EQ(words(high), (Words{0x45000011, 0xfffc0123, 0x00000007}));
}

TEST(PrtVirtualPortTcam, AMaskNameFillsTheKeyUnlessTheObjectIsConst) {
  PrtVirtualPortTcam::WithStorage row(bcm88690B0, 0);
  row.prtKbrInfoHalfMsbMaskMask();
  EXPECT_EQ(row.prtcamTcamCpuCmdMask(), 0x3fffe00u);
  // Reading needs a const object here, because the same name called on a mutable row picks the
  // overload that sets key bits. The key that is still 0 below shows that the const reads and the
  // lookup by name changed nothing.
  EXPECT_EQ(std::as_const(row).prtKbrInfoHalfLsbMask(), 0x1ff00u);
  EXPECT_EQ(std::as_const(row).prtKbrInfoHalfMsbMask(), 0x1ffffu);
  EXPECT_EQ(row.stringField("prtKbrInfoHalfLsbMask", 0), 0x1ff00u);
  EXPECT_EQ(row.prtcamTcamCpuCmdKey(), 0u);

  row.prtKbrInfoHalfLsbMask();
  // The low half covers bits 1 to 17 of the key and the high half bits 19 to 35. Bit 18 belongs to
  // neither, hence the b in 0xffffbfffe.
  EXPECT_EQ(row.prtcamTcamCpuCmdKey(), 0x3fffeu);
  row.prtKbrInfoHalfMsbMask();
  EXPECT_EQ(row.prtcamTcamCpuCmdKey(), 0xffffbfffeu);
  EXPECT_EQ(row.prtcamTcamCpuCmdMask(), 0x3fffe00u);
}

TEST(PrtVirtualPortAd, TheSystemPortFollowsAnInPpPortOfEightOrTenBits) {
  // With a 10-bit port the system port starts at bit 10: (0x1234 << 10) + 5 = 0x0048d005. With 8
  // bits it starts at bit 8, and a port of 0x3ff is cut to 0xff without touching its neighbour.
  // The 10-bit setter stops at an assertion instead when the value is too large.
  const auto image = [](ChipType chip, U16 inPpPort) {
    PrtVirtualPortAd::WithStorage entry(chip, 0);
    entry.srcSysPortIs(0x1234);
    entry.inPpPortIs(inPpPort);
    return words(entry);
  };
  EXPECT_EQ(image(bcm88800A0, 5), Words{0x0048d005});
  EXPECT_EQ(image(bcm88690B0, 5), Words{0x00123405});
  EXPECT_EQ(image(bcm88690B0, 0x3ff), Words{0x001234ff});
  EXPECT_DEATH(image(bcm88800A0, 0x400), asserts("value <= 0x3ff"));
}

}  // namespace
}  // namespace AccessorTest
