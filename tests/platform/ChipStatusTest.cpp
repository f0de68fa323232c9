#include <gmock/gmock.h>

#include <optional>

#include "accessors/OutAcBank.h"
#include "accessors/TcamActionTable.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/chip/TcamDatabase.h"
#include "tests/Watcher.h"

namespace Hardware::Vorn {
namespace {

using Quillix::Fapmask;
using testing::ElementsAre;

struct ChipStatus : testing::Test {
  ChipStatus() {
    status->fapIs(0, FapRevision::of(ChipType::bcm88690B0));
    status->fapIs(1, FapRevision::of(ChipType::bcm88470A0));
    status->fapIs(2, FapRevision::of(ChipType::bcm88470B0));
    status->fapIs(5, FapRevision::of(ChipType::bcm88480A0), "Linecard");
  }

  Ptr<Status> status = statusFactory();
};

TEST_F(ChipStatus, StaysConsistentAsFapsComeAndGo) {
  EXPECT_EQ(status->oldestFapInSystem(), fapTypeJericho);
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho2), (Fapmask{0, 5}));
  EXPECT_EQ(supportedFapTypes(status)->fapTypes(), 2u);

  status->fapDel(1);
  EXPECT_THAT(supportedFapRevMajors(status, fapTypeUnknown),
              ElementsAre(majorBcm88480, majorBcm88690, majorBcm88470));
  status->fapIs(2, FapRevision::of(ChipType::bcm88690B0));
  status->fapDel(5);
  EXPECT_THAT(supportedFapRevMajors(status, fapTypeUnknown), ElementsAre(majorBcm88690));
  EXPECT_EQ(status->oldestFapInSystem(), fapTypeJericho2);
  EXPECT_EQ(status->fapmask(), (Fapmask{0, 2}));
  EXPECT_EQ(status->fapmaskByRevision().size(), 1u);
  EXPECT_EQ(status->fapmaskByRevision({majorBcm88690, 0}), (Fapmask{0, 2}));
  EXPECT_EQ(status->fapType(5), fapTypeUnknown);
  EXPECT_FALSE(status->fapIdByNameHas("Linecard"));
  EXPECT_EQ(status->maxFaps(), 6u);
}

// What the status answers for each FAP and type, against what its collections hold.
void expectAgrees(const Status& status) {
  const auto value = [](const auto* found) { return found ? std::optional(*found) : std::nullopt; };
  for (U16 id = 0; id <= Quillix::FapId::count; ++id) {
    EXPECT_EQ(value(status.revisionOf(id)), value(status.fapRevision().find(id))) << id;
    EXPECT_EQ(value(status.typeOf(id)), value(status.fapType().find(id))) << id;
  }
  for (const FapType type : {fapTypeUnknown, fapTypeLegacy, fapTypeJericho, fapTypeJericho2, fapTypeJ3}) {
    Fapmask ofType;
    for (const auto& [revision, faps] : status.fapmaskByRevision()) {
      if (revision.fapType() == type) ofType |= faps;
    }
    EXPECT_EQ(status.fapmaskOfType(type), ofType) << type;
  }
}

// Checks the status at each change that it publishes, and refuses one when told to.
struct Checker : Zel::Reactor {
  explicit Checker(const Status& status) : status(status) {
    watch(status.fapType(), [this](const FapId&) { check(); });
    watch(status.fapRevision(), [this](const FapId&) { check(); });
    watch(status.fapmaskByRevision(), [this](const FapRevision&) {
      check();
      if (std::exchange(refuse, false)) Zel::raise<Zel::RangeError>("refused");
    });
  }
  void check() {
    expectAgrees(status);
    ++checks;
  }

  const Status& status;
  int checks = 0;
  bool refuse = false;
};

TEST_F(ChipStatus, AnswersForAFapAsItComesGoesAndComesBackOfTheOtherGeneration) {
  const auto checker = Zel::create<Checker>(*status);
  status->fapIs(3, FapRevision::of(ChipType::bcm88690B0));
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho2), (Fapmask{0, 3, 5}));
  status->fapDel(3);
  EXPECT_EQ(status->revisionOf(3), nullptr);
  EXPECT_EQ(status->typeOf(3), nullptr);
  status->fapIs(3, FapRevision::of(ChipType::bcm88470B0));
  EXPECT_EQ(*status->typeOf(3), fapTypeJericho);
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho), (Fapmask{1, 2, 3}));
  status->fapIs(3, FapRevision::of(ChipType::bcm88480A0));
  EXPECT_EQ(*status->revisionOf(3), FapRevision::of(ChipType::bcm88480A0));
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho2), (Fapmask{0, 3, 5}));
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho), (Fapmask{1, 2}));
  expectAgrees(*status);

  // A refused change leaves the collections part changed, and the answers follow them.
  checker->refuse = true;
  EXPECT_THROW(status->fapIs(4, FapRevision::of(ChipType::bcm88690B0)), Zel::RangeError);
  expectAgrees(*status);
  EXPECT_EQ(*status->revisionOf(4), FapRevision::of(ChipType::bcm88690B0));
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho2), (Fapmask{0, 3, 5}));
  EXPECT_EQ(status->revisionOf(FapId::any()), nullptr);

  // So do they where a host writes the collections themselves, as by name.
  const FapRevision revision = FapRevision::of(ChipType::bcm88690B0);
  status->fapTypeIs(6, fapTypeJericho2);
  EXPECT_EQ(*status->typeOf(6), fapTypeJericho2);
  status->fapRevisionIs(6, revision);
  status->fapmaskByRevisionIs(revision, status->fapmaskByRevision(revision) | Fapmask{6});
  EXPECT_EQ(*status->revisionOf(6), revision);
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho2), (Fapmask{0, 3, 5, 6}));
  status->fapTypeDel(0);
  status->fapRevisionDel(0);
  EXPECT_EQ(status->typeOf(0), nullptr);
  EXPECT_EQ(status->revisionOf(0), nullptr);
  checker->refuse = true;
  EXPECT_THROW(status->fapmaskByRevisionDel(revision), Zel::RangeError);
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho2), (Fapmask{0, 3, 5, 6}));
  status->fapmaskByRevisionDel(revision);
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho2), (Fapmask{3, 5}));
  expectAgrees(*status);
  EXPECT_GT(checker->checks, 0);

  // An id that no FAP has is answered as written, and touches no FAP's answers.
  for (const FapId id : {FapId(Quillix::FapId::count), FapId::max(), FapId::any(), FapId::null()}) {
    status->fapTypeIs(id, fapTypeJericho);
    status->fapRevisionIs(id, revision);
    EXPECT_EQ(*status->typeOf(id), fapTypeJericho) << id;
    EXPECT_EQ(*status->revisionOf(id), revision) << id;
  }
  expectAgrees(*status);
  EXPECT_EQ(status->fapmaskOfType(fapTypeJericho2), (Fapmask{3, 5}));
}

TEST_F(ChipStatus, RefusesAFapThatItCannotDescribe) {
  EXPECT_THROW(status->fapIs(Quillix::FapId::null(), {majorBcm88690, 0}), Zel::RangeError);
  EXPECT_THROW(status->fapIs(0, FapRevision()), Zel::RangeError);
  EXPECT_THROW(status->fapIs(0, {majorBcm88690, 0}, "Linecard"), Zel::RangeError);
  EXPECT_EQ(status->fapmask(), (Fapmask{0, 1, 2, 5}));
  EXPECT_DEATH(supportedFapTypes(statusFactory()), "supportedFapTypeList->fapTypes");
}

TEST_F(ChipStatus, FoldsOverTheMajorsOfOneTypeOrOfAll) {
  const auto number = [](FapRevMajor major) { return Zel::valueOf(major); };
  EXPECT_EQ(minForFapRevMajors(status, fapTypeUnknown, number), 5u);
  EXPECT_EQ(minForFapRevMajors(status, fapTypeJericho2, number), 6u);
  EXPECT_EQ(maxForFapRevMajors(status, fapTypeUnknown, number), 10u);
  EXPECT_EQ(maxForFapRevMajors(status, fapTypeJericho, number), 5u);
}

TEST_F(ChipStatus, LocatesAPortUntilItMovesOrGoes) {
  const Qenet::IntfId port("Ethernet1"), other("Ethernet2");
  status->portIs(port, 40, PortMap(0, 9, 0));
  status->portIs(port, 41, PortMap(0, 7, 1));
  EXPECT_THROW(status->portIs(other, 41, PortMap(0, 8, 1)), Zel::RangeError);
  EXPECT_THROW(status->portIs(other, 42, PortMap(0, 7, 1)), Zel::RangeError);
  EXPECT_THROW(status->portIs(other, 42, PortMap(128, 7, 1)), Zel::RangeError);
  const auto changes = watcherOf(status->intfIdToSystemTcamId());
  status->portIs(port, 41, PortMap(0, 7, 1));
  EXPECT_TRUE(changes->keys.empty());
  EXPECT_EQ(status->portMapToIntfId().size(), 1u);
  EXPECT_EQ(status->portMap(40), PortMap(0x800, 256, 6));
  EXPECT_EQ(status->coreMap(status->intfIdToSystemPhyPortId(port)).value(), 0x10000u);
  EXPECT_EQ(status->intfIdToSystemTcamId(port), 1);
  EXPECT_EQ(PortMapUtils::localCoreIdForFapPortId(status, 0, 7), 1);

  status->portDel(port);
  EXPECT_EQ(status->intfIdToSystemPhyPortId(port), 32767);
  EXPECT_EQ(status->intfIdToSystemTcamId(port), 2048);
  EXPECT_EQ(status->coreMap(41).value(), 0x60800u);
  EXPECT_TRUE(status->portMapToIntfId().empty());
}

TEST_F(ChipStatus, GivesEachCoreATcamIdWhoseOwnerOutlivesTheFap) {
  EXPECT_EQ(getAllValidTcamIds(status, Fapmask::allFaps()), (TcamIdSet{0, 1, 2, 4, 10}));
  status->fapDel(5);
  EXPECT_TRUE(getAllValidTcamIds(status, {5}).empty());
  EXPECT_EQ(systemTcamIdToFapId(status, 10), 5);
  EXPECT_EQ(systemTcamIdToFapId(status, SystemTcamId::null()), FapId::null());
}

TEST(FapRevProperties, AgreeWithTheTableLayouts) {
  const auto properties = VornTunnel::fapRevPropertiesFactory();
  EXPECT_EQ(properties->properties().size(), 8u);
  for (const auto& [major, record] : properties->properties()) {
    const FapRevision revision(major, 0);
    SCOPED_TRACE(major);
    EXPECT_EQ(record->tcamEntriesPerBank(), TcamActionTable::entries(revision.chipType(), 0));
    EXPECT_GE(properties->of(revision.fapType()).tcamEntriesPerBank(), record->tcamEntriesPerBank());
    EXPECT_EQ(record->eedbEntryWidth(), 32u * OutAcBank::tableWidth(revision.chipType(), 0));
    EXPECT_EQ(record->lifEntriesPerBank(), major == FapRevMajor{5} ? 16384u : 32768u);
    EXPECT_TRUE(VornTcam::TcamDbStatusInterface::tcamDbStatusInterface().getTcamDbInfoCommonForChipType(
        revision.chipType()));
  }
  EXPECT_DEATH(properties->of(majorBcm88860), "fapProperty");
}

TEST(FapRevProperties, KnowWhichGenerationHasWhichTable) {
  const auto tablesOf = [](FapType type) {
    const auto record = VornTunnel::fapRevPropertiesFactory()->typeProperties(type);
    std::vector<int> codes;
    for (U8 code = 0; code < 32; ++code) {
      if (record->tableSupported(VornTunnel::TableType{code})) codes.push_back(code);
    }
    return codes;
  };
  EXPECT_THAT(tablesOf(fapTypeJericho), ElementsAre(3, 4, 5, 6, 7, 8, 9, 11, 12, 16));
  EXPECT_THAT(tablesOf(fapTypeJericho2),
              ElementsAre(3, 5, 6, 8, 10, 11, 12, 13, 14, 15, 16, 18, 20, 21, 22, 23));
}

// Every answer by type agrees with a search of the type's record, whichever record or table changes.
TEST(FapRevProperties, AnswerByTypeAsTheRecordsAndTheirTablesChange) {
  using VornTunnel::TableType;
  const auto properties = VornTunnel::fapRevPropertiesFactory();
  const auto agree = [&](const char* step) {
    SCOPED_TRACE(step);
    for (const auto& [type, record] : properties->typeProperties()) {
      for (U8 code = 0; code < 48; ++code) {
        EXPECT_EQ(properties->tableSupported(type, TableType{code}), record->tableSupported(TableType{code}))
            << type << " " << int{code};
      }
    }
  };
  const Ptr<VornTunnel::FapRevProperties::Properties> jericho2 = properties->typeProperties(fapTypeJericho2);
  const Ptr<VornTunnel::FapRevProperties::Properties> jericho = properties->typeProperties(fapTypeJericho);
  agree("as made");
  EXPECT_TRUE(properties->tableSupported(fapTypeJericho2, TableType::j2EedbAc));

  jericho2->supportedTableDel(TableType::j2EedbAc);
  EXPECT_FALSE(properties->tableSupported(fapTypeJericho2, TableType::j2EedbAc));
  jericho2->supportedTableIs(TableType{40});
  agree("a table removed, one beyond the usual added");

  properties->typePropertiesIs(fapTypeJericho2, jericho);
  EXPECT_TRUE(properties->tableSupported(fapTypeJericho2, TableType::jerichoEedbAc));
  jericho2->supportedTableIs(TableType::jerichoEedbAc);
  jericho2->supportedTableDelAll();
  jericho->supportedTableDel(TableType::jerichoEedbAc);
  agree("a record shared by two types, the one that it replaced changed since");

  properties->typePropertiesIs(fapTypeJ3, jericho2);
  jericho2->supportedTableIs(TableType::snoop);
  properties->typePropertiesDel(fapTypeJericho);
  agree("a type added and one removed");
  EXPECT_TRUE(properties->tableSupported(fapTypeJ3, TableType::snoop));
  EXPECT_DEATH(properties->tableSupported(fapTypeJericho, TableType::inLif), "fapProperty");
}

}  // namespace
}  // namespace Hardware::Vorn
