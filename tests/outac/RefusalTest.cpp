// Keys that no chip can take, made by name as the agent makes them.
#include "base/zel/Output.h"
#include "base/zel/Reflection.h"
#include "tests/outac/Fixture.h"
#include "tests/support/Child.h"

namespace OutAcTest {
namespace {

using Hardware::ChipType;
using Hardware::Vorn::VtAppId;
using testing::Contains;
using testing::HasSubstr;

// FAP 0 has three bits of out-LIF profile, FAP 1 six.
const std::vector<ChipType> jericho{Sim::jericho, ChipType::bcm88680A0};
const std::vector<ChipType> jericho2{Sim::jericho2, Sim::jericho2};

struct Case {
  const char* what;
  OutAcKey key;
  const char* why;  // in the level-0 trace
  VtAppId config = app;
};

OutAcKey withFormat(const EedbAcFormat& format, Quillix::FapId fap = 0) {
  return {{fap}, format, poolCommon, app};
}
OutAcKey withProfiles(U8 outLifProfile, U8 vlanEditProfile, Quillix::FapId fap = 0) {
  OutAcFormat format(EedbArrFormat::etpsAc);
  format.outLifProfileIs(outLifProfile);
  format.vlanEditProfileIs(vlanEditProfile);
  return withFormat(format, fap);
}
OutAcKey linked(Hardware::Vorn::Outlif next) {
  OutAcKey acKey = withFormat(OutAcFormat(EedbArrFormat::etpsAcWithNextOutlif));
  acKey.innerOutlifIs(next);
  return acKey;
}
OutAcKey of(Quillix::Fapmask faps, VtAppId appId = app, OutAcPool pool = poolCommon) {
  return {faps, {EedbArrFormat::etpsAc, 9, 0, 0}, pool, appId};
}
OutAcKey inVlan(U16 vlanId) {
  OutAcKey acKey = key(9);
  acKey.vlanIdIs(vlanId);
  return acKey;
}
OutAcKey pointingTo(Hardware::Vorn::Outlif inner) {
  OutAcKey acKey = key(9);
  acKey.innerOutlifIs(inner);
  return acKey;
}

const Case everywhere[] = {
    {"two FAPs", of({0, 1}), "names no single FAP"},
    {"no FAP", of({}), "names no single FAP"},
    {"a FAP that the system lacks", of({2}), "names no single FAP"},
    {"another application's key", of({0}, 4), "refused: appConfig 3"},
    {"no application", of({0}, Hardware::Vorn::vtAppInvalid), "refused: appConfig 31",
     Hardware::Vorn::vtAppInvalid},
};
const Case onJericho[] = {
    {"arpAcTapAggDest", withFormat(ArpAcTapAggDestFormat()), "format that the generation lacks"},
    {"etpsAcWithNextOutlif", linked(1), "format that the generation lacks"},
    {"an out-LIF profile beyond three bits", withProfiles(8, 0), "cannot be written to its chip"},
    {"a VLAN editing profile beyond five bits", withProfiles(0, 32, 1), "cannot be written to its chip"},
};
const Case onJericho2[] = {
    {"the L3 sub-interface pool", of({0}, app, poolL3Subinterface), "pool that Jericho2 lacks"},
    {"the SVI egress pool", of({0}, app, poolSviEgress), "pool that Jericho2 lacks"},
    {"no VLAN id", inVlan(4095), "cannot be kept in the shadow"},
    {"an inner out-LIF beyond 20 bits", pointingTo(0x100000), "cannot be kept in the shadow"},
    {"an application beyond five bits", of({0}, 32), "cannot be kept in the shadow", 32},
    {"etpsAcWithNextOutlif without a next out-LIF", linked(Hardware::Vorn::Outlif::null()),
     "cannot be written to its chip"},
};

void requestByName(Switch& box, VtAppId config, const OutAcKey& acKey) {
  Zel::Any(box.outAc.appConfigDir)
      .set("appConfig", {config.value()})
      .set("reqCount", {acKey.stringValue(), 1});
  box.agent.settle();
}

// Each is refused with nothing written or published, and a kill and a start over what is left come up.
void refuseAll(const std::vector<ChipType>& faps, std::span<const Case> cases, const OutAcKey& good,
               OutAcIndex served) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch box(faps, {}, directory.path());
    const U64 writes = box.agent.chips->writes();
    const size_t published = box.outAc.table.status->acEntry().size();
    for (const std::span<const Case> refused : {std::span<const Case>(everywhere), cases}) {
      for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        const Zel::Capture capture;
        Zel::traceSettingIs("OutAcSm/0");
        requestByName(box, c.config, c.key);
        Zel::traceSettingIs("");
        EXPECT_THAT(capture.traces(), Contains(HasSubstr(c.why)));
        EXPECT_EQ(box.outAc.indexOf(c.key), std::nullopt);
      }
    }
    EXPECT_EQ(box.outAc.table.status->acEntry().size(), published);
    EXPECT_EQ(box.agent.chips->writes(), writes);
    EXPECT_EQ(box.outAc.blockAllocStatus->entriesInUse(0), 0);
    EXPECT_EQ(box.request(good), served);
    Support::killSelf();
  });
  Switch box(faps, {}, directory.path());
  EXPECT_EQ(box.request(good), served);
}

TEST(OutAcRefusal, AKeyThatNoJerichoCanTakeGetsNothing) {
  refuseAll(jericho, onJericho, withProfiles(7, 31), 1);
  Switch box(jericho);
  EXPECT_EQ(box.request(withProfiles(63, 31, 1)), 1);
  EXPECT_EQ(box.onChip(1, 1, 1).ac1ActionOutlifProfile(), 63);
}

TEST(OutAcRefusal, AKeyThatNoJericho2CanTakeGetsNothing) {
  OutAcKey good = linked(0xffffe);
  good.vlanIdIs(4094);
  refuseAll(jericho2, onJericho2, key(1), 0);
  Switch box(jericho2);
  box.request(key(1));
  EXPECT_EQ(box.request(good), 1);
  EXPECT_EQ(box.onChip(0, 1, 4).nextOutlifPointer(), 0xffffe);
  EXPECT_EQ(box.request(of({1}, 30)), 0);
}

struct ReservedCase {
  const char* what;
  OutAcReservedEntry entry;
  const char* why;  // in the level-0 trace
};

OutAcFormat profiled(U8 outLifProfile, U8 vlanEditProfile) {
  OutAcFormat format(EedbArrFormat::etpsAc);
  format.outLifProfileIs(outLifProfile);
  format.vlanEditProfileIs(vlanEditProfile);
  return format;
}

void reserveByName(Switch& box, const OutAcReservedEntry& entry) {
  Zel::Any(box.outAc.reservedConfig).call("entryIs", {entry});
  box.agent.settle();
}

// Each is refused with nothing written or published, whoever asks, and a kill and a start over what is left
// come up.
void refuseReserved(const std::vector<ChipType>& faps, std::span<const ReservedCase> cases,
                    const OutAcReservedEntry& good) {
  const Sim::TemporaryDirectory directory;
  Support::runUntilKilled([&] {
    Switch box(faps, {}, directory.path());
    box.request(key(1));
    const U64 writes = box.agent.chips->writes();
    const size_t published = box.outAc.table.status->acEntry().size();
    for (const ReservedCase& c : cases) {
      SCOPED_TRACE(c.what);
      const Zel::Capture capture;
      Zel::traceSettingIs("OutAcSm/0");
      reserveByName(box, c.entry);
      Zel::Any(box.outAc.outAcSm->allocSm()).call("handleReservedAc", {c.entry.index().value()});
      Zel::traceSettingIs("");
      EXPECT_THAT(capture.traces(), Contains(HasSubstr(c.why)));
    }
    EXPECT_EQ(box.outAc.table.status->acEntry().size(), published);
    EXPECT_EQ(box.agent.chips->writes(), writes);
    reserveByName(box, good);
    Support::killSelf();
  });
  Switch box(faps, {}, directory.path());
  EXPECT_EQ(box.request(key(2)), 1);
}

TEST(OutAcRefusal, AReservedEntryThatNoJerichoCanTakeIsNotInstalled) {
  Switch box(jericho);
  const OutAcIndex beyond = box.allocSm().nAcs();
  OutAcFormat linkedFormat(EedbArrFormat::etpsAcWithNextOutlif);
  const ReservedCase cases[] = {
      {"no index", {OutAcIndex::anyIndex(), profiled(0, 0)}, "index: 4294967295 names no index"},
      {"an index beyond every pool", {beyond, profiled(0, 0)}, "is beyond every pool"},
      {"the null out-AC's index", {0, profiled(0, 1)}, "index: 0 is already in use"},
      {"a requested out-AC's index", {1, profiled(0, 0)}, "index: 1 is already in use"},
      {"an L3 sub-interface index", {4097, profiled(0, 0)}, "is of the L3 sub-interface pool"},
      {"arpAcTapAggDest",
       {5, OutAcFormat(ArpAcTapAggDestFormat())},
       "has a format that the generation lacks"},
      {"etpsAcWithNextOutlif", {5, linkedFormat}, "has a format that the generation lacks"},
      {"an out-LIF profile beyond three bits",
       {5, profiled(8, 0)},
       "cannot be written to the chip of every FAP"},
      {"a VLAN editing profile beyond five bits", {5, profiled(0, 32)}, "cannot be written to the chip"},
  };
  refuseReserved(jericho, cases, {5, profiled(7, 31)});

  reserveByName(box, {5, profiled(7, 31)});
  for (const Quillix::FapId fap : {0, 1}) {
    const OutAcKey reserved({fap}, profiled(7, 31), poolCommon, Hardware::Vorn::vtAppInvalid);
    EXPECT_EQ(box.outAc.table.status->acEntry(reserved).acIndex(), 5);
    EXPECT_EQ(box.onChip(fap, 5, 1).ac1ActionOutlifProfile(), 7);
  }
}

TEST(OutAcRefusal, Jericho2TakesNoReservedEntry) {
  const ReservedCase cases[] = {
      {"an entry", {5, profiled(0, 0)}, "index: 5 Reserved OutAc is unsupported on Jericho2"},
      {"no index", {OutAcIndex::anyIndex(), profiled(0, 0)}, "unsupported on Jericho2"},
  };
  refuseReserved({Sim::jericho2}, cases, {6, profiled(0, 0)});
  Switch box({Sim::jericho2});
  reserveByName(box, {5, profiled(0, 0)});
  const Zel::Capture capture;
  Zel::traceSettingIs("OutAcSm/0");
  box.outAc.reservedConfig->entryDel(5);
  Zel::traceSettingIs("");
  EXPECT_THAT(capture.traces(), Contains(HasSubstr("index: 5 Reserved OutAc is unsupported on Jericho2")));
  EXPECT_EQ(box.outAc.table.status->acEntry().size(), 0);
}

// A raw write by name that the shadow or the chip cannot take raises the range error and writes nothing.
TEST(OutAcRefusal, AWriteByNameThatNoChipCanTakeRaises) {
  using Write = std::tuple<const char*, Quillix::FapId, OutAcIndex, OutAcKey>;
  const Write onJericho[] = {
      {"fapWriteAc", 2, 5, key(9)},
      {"fapWriteAc", 0, 8192, key(9)},
      {"fapWriteAc", 0, 5, withFormat(ArpAcTapAggDestFormat())},
      {"fapWriteAc", 0, 5, withProfiles(8, 0)},
      {"fapClearAc", 2, 5, {}},
      {"fapClearAc", 0, 8192, {}},
  };
  const Write onJericho2[] = {
      {"fapWriteAc", 0, 0xfffff, key(9)},
      {"fapWriteAc", 0, 5, inVlan(4095)},
      {"fapWriteAc", 0, 5, linked(Hardware::Vorn::Outlif::null())},
      {"fapClearAc", 1, 5, {}},
  };
  for (const auto& [faps, writes] : {std::pair{jericho, std::span<const Write>(onJericho)},
                                     {std::vector{Sim::jericho2}, std::span<const Write>(onJericho2)}}) {
    Switch box(faps);
    const Zel::Any sm(box.outAc.outAcSm->allocSm());
    const U64 before = box.agent.chips->writes();
    for (const auto& [operation, fap, index, acKey] : writes) {
      Zel::Any::List arguments{fap.value(), poolCommon, index.value()};
      if (std::string_view(operation) == "fapWriteAc") arguments.emplace_back(acKey);
      EXPECT_THROW(sm.call(operation, arguments), Zel::RangeError)
          << operation << " " << index << " " << acKey;
    }
    box.agent.settle();
    EXPECT_EQ(box.agent.chips->writes(), before);
    sm.call("fapWriteAc", {0, poolCommon, 5, key(9)});
    box.agent.settle();
    EXPECT_EQ(box.agent.chips->writes(), before + 1);
  }
}

// The start runs once: called again by name it would drop every status. It raises and changes nothing.
TEST(OutAcRefusal, ARunningMachineIsNotStartedAgainByName) {
  for (const auto& faps : {jericho, jericho2}) {
    Switch box(faps);
    const std::optional<OutAcIndex> held = box.request(key(9));
    ASSERT_TRUE(held);
    box.allocSm().startupModeIs(false);  // the start's first step would turn it on
    box.agent.settle();
    const U64 before = box.agent.chips->writes();
    EXPECT_THROW(Zel::Any(box.outAc.outAcSm->allocSm()).call("handleInitialized"), Zel::RangeError);
    box.agent.settle();
    EXPECT_EQ(box.agent.chips->writes(), before);
    EXPECT_EQ(box.outAc.indexOf(key(9)), held);
    EXPECT_FALSE(box.allocSm().startupMode());
    EXPECT_NE(box.request(key(10)), held);
  }
}

}  // namespace
}  // namespace OutAcTest
