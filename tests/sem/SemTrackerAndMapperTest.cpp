#include <gmock/gmock.h>

#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "sem/Gen3SemTracker.h"
#include "sem/SemTableMapper.h"

namespace Hardware::VornTunnel {
namespace {

constexpr U8 all = 127;

SemKeyAndFap key(U64 n, U8 fap) { return {SemKey(SemKeyType::isemInAc, n), fap}; }

void process(Gen3SemTracker& tracker, U8 fap, U32 keys, bool add) {
  for (U32 n = 0; n < keys; ++n) tracker.processKey(key(n, fap), add);
}

TEST(Gen3SemTracker, CommonKeysCountAgainstEveryFap) {
  const auto tracker = gen3SemTrackerFactory(10, 6, SemTableType::isemA);
  const auto fullOn = [&] { return std::array{tracker->full(1), tracker->full(2), tracker->full(all)}; };
  process(*tracker, 1, 6, true);
  process(*tracker, 1, 6, true);
  EXPECT_EQ(fullOn(), (std::array{true, false, false}));
  EXPECT_TRUE(tracker->keyExists(key(0, 1)));
  EXPECT_FALSE(tracker->keyExists(key(0, all)));
  EXPECT_DEATH(tracker->processKey(key(6, 1), true), "!full\\( fapId \\)");

  process(*tracker, all, 4, true);
  EXPECT_EQ(fullOn(), (std::array{true, false, true}));

  process(*tracker, 1, 6, false);
  process(*tracker, all, 9, true);
  process(*tracker, 2, 1, true);
  EXPECT_EQ(fullOn(), (std::array{false, true, true}));
}

TEST(Gen3SemTracker, FollowsTheMostOccupiedFap) {
  const auto tracker = gen3SemTrackerFactory(10, 6, SemTableType::isemA);
  process(*tracker, all, 5, true);
  process(*tracker, 1, 2, true);
  process(*tracker, 2, 2, true);
  for (const auto& [entry, usage] : {std::pair(key(0, 1), 2u),
                                     {key(0, all), 2u},
                                     {key(0, 2), 1u},
                                     {key(0, 3), 1u},
                                     {key(1, 1), 1u},
                                     {key(1, 2), 0u}}) {
    tracker->processKey(entry, /*add=*/false);
    EXPECT_EQ(tracker->maxDivergentUsage(), usage) << entry;
  }
  EXPECT_TRUE(tracker->usedCountHas(1));
  EXPECT_FALSE(tracker->usedCountHas(3));
  EXPECT_TRUE(tracker->keyInUseHas(3));
}

TEST(SemTableMapper, HandsOutTheEntitiesOfTheEntryTypesTable) {
  const auto mapper = semTableMapperFactory("mapper", semTableConfigFactory("A"), semTableConfigFactory("B"),
                                            semTableStatusFactory("A"), semTableStatusFactory("B"),
                                            greIsemMergeConfigFactory("A"), greIsemMergeConfigFactory("B"),
                                            greIsemMergeStatusFactory("A"), greIsemMergeStatusFactory("B"));
  const std::string_view tables = "-ABAAAAAAABBAA";
  for (U8 n = 1; n < tables.size(); ++n) {
    const ISemEntryType type{n};
    EXPECT_EQ(mapper->iSemTableConfig(type)->name() + mapper->iSemTableStatus(type)->name() +
                  mapper->greIsemMergeConfig(type)->name() + mapper->greIsemMergeStatus(type)->name(),
              Pilko::String(4, tables[n]))
        << type;
  }
  EXPECT_THROW(mapper->iSemTableType(ISemEntryType{14}), Zel::RangeError);
  EXPECT_THROW(Zel::Any(mapper).call("iSemTableConfig", {"undefined"}), Zel::RangeError);
}

TEST(SemTableMapper, TheConflictLogReadsTheAddressLittleEndian) {
  Zel::Capture capture;
  const SemKey key(SemKeyType::isemTunnel, SemKeyStruct{0x01, 0x00, 0x00, 0x0a, 0xff});
  // Only the agent calls it, by name.
  const Zel::Any config(greIsemMergeConfigFactory("A"));
  EXPECT_TRUE(config.call("doDecapIpConflictSyslog", {Zel::toText(key)}).as<bool>());
  ASSERT_THAT(capture.logs(), testing::ElementsAre("VORN_GRE_DECAP_IP_CONFLICT"));
  EXPECT_THAT(capture.lines[0].text, testing::EndsWith("for decap IP address 10.0.0.1."));
}

}  // namespace
}  // namespace Hardware::VornTunnel
