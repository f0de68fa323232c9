#include "accessors/IsemMgmtReq.h"
#include "accessors/TcamActionTable.h"
#include "accessors/VttInPpPortConfig0.h"
#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "commands/TcamBanks.h"
#include "sim/IsidSection.h"
#include "sim/PortSection.h"
#include "sim/SemSection.h"
#include "sim/TcamSection.h"
#include "tests/lif/Switch.h"
#include "tests/support/Child.h"
#include "tests/support/Generations.h"

namespace Hardware::VornTunnel {
namespace {

// Requests at the bounds of the layout of the first FAP's generation: both ends of each bank's range, the
// first VTEP, and pairs that share an additional-data row in the first generation's extended banks.
struct Requests {
  explicit Requests(Switch& s) {
    for (U64 n = 1; n <= 4; ++n) acs.push_back(s.request(appA, ac(n)));
    first = s.request(appA, vtep(1));
  }
  std::vector<VornLifIndex> acs;
  VornLifIndex first;
};

U32 traced(const Zel::Capture& capture, std::string_view text) {
  return std::ranges::count_if(capture.traces(),
                               [&](const Pilko::String& line) { return line.ends_with(text); });
}

// A FAP of the other generation that comes up gets the switch's layout: what it can hold, as a FAP of its
// type that was there from the start has it, and nothing of what it cannot. No entry of the first FAP moves,
// and the status stays.
TEST(LifJoin, AFapOfTheOtherGenerationGetsWhatItCanHoldOfTheSwitchsLayout) {
  for (const auto& [first, joining] :
       {std::pair(Sim::jericho2, Sim::jericho), {Sim::jericho, Sim::jericho2}}) {
    SCOPED_TRACE(joining);
    Switch s({first});
    s.agent.vornStatus->maxFapsIs(2);
    s.start();
    const Requests requests(s);
    std::vector<Sim::Words> rows;
    for (const VornLifIndex& index : requests.acs) rows.push_back(s.onChip(0, index));

    const Zel::Capture capture;
    Zel::traceSettingIs("HwTableAccess/0");
    s.agent.addFap(1, joining);
    s.agent.bringUp(1);
    s.agent.settle();
    const VornLifIndex later = s.request(appA, ac(5));
    s.agent.settle();
    Zel::traceSettingIs("");

    EXPECT_EQ(s.lif.status(appA)->lifEntry(ac(1)), requests.acs[0]);
    for (U32 i = 0; i < rows.size(); ++i) EXPECT_EQ(s.onChip(0, requests.acs[i]), rows[i]) << i;
    if (joining == Sim::jericho2) {
      // The first generation's layout is one that Jericho2 holds too, as one there from the start does.
      Switch both({first, joining});
      both.start();
      const Requests atStart(both);
      EXPECT_EQ(requests.acs, atStart.acs);
      for (const VornLifIndex& index : requests.acs) EXPECT_EQ(s.onChip(1, index), both.onChip(1, index));
      EXPECT_EQ(s.onChip(1, requests.first), both.onChip(1, atStart.first));
      EXPECT_FALSE(s.onChip(1, later).empty());
      EXPECT_EQ(traced(capture, "which cannot hold it"), 0);
    } else {
      // A Jericho keeps extended entries two in three rows, with their additional data between.
      for (const VornLifIndex& index : requests.acs) EXPECT_TRUE(s.onChip(1, index).empty()) << index;
      EXPECT_TRUE(s.onChip(1, requests.first).empty());
      EXPECT_TRUE(s.onChip(1, later).empty());
      EXPECT_FALSE(s.onChip(0, later).empty());
      EXPECT_EQ(traced(capture, " is not sent to FAP 1 (BCM88375_A0), which cannot hold it"), 4 + 1 + 1)
          << "one for each entry of the download, and one for the write of the later one";
      EXPECT_FALSE(s.onChip(1, VornLifIndex(0, AradLifBank::lifBankWellKnown())).empty());
    }

    // A restart over the same state comes up, and serves every request again.
    s.agent.restart();
    s.agent.settle();
    EXPECT_FALSE(s.lif.status(appA)->lifEntry(ac(1)) == VornLifIndex());
    EXPECT_FALSE(s.lif.status(appA)->lifEntry(vtep(1)) == VornLifIndex());
    if (joining == Sim::jericho2) {
      for (U32 i = 0; i < rows.size(); ++i)
        EXPECT_EQ(s.lif.status(appA)->lifEntry(ac(i + 1)), requests.acs[i]);
      for (U32 i = 0; i < rows.size(); ++i) EXPECT_EQ(s.onChip(0, requests.acs[i]), rows[i]) << i;
    }
  }
}

// A Jericho with half the rows that joins is sent no row past its bank: not by the download, and not by a
// write.
TEST(LifJoin, ASmallerBankIsSentNoRowPastIt) {
  Switch s({Sim::jericho});
  s.agent.vornStatus->maxFapsIs(2);
  s.start();
  const VornLifIndex first = s.request(appA, vtep(1));
  EXPECT_EQ(first, VornLifIndex(32768 - 4095, AradLifBank::lifBankWellKnown()));
  const Zel::Capture capture;
  Zel::traceSettingIs("HwTableAccess/0");
  s.agent.addFap(1, ChipType::bcm88470A0);
  s.agent.bringUp(1);
  s.agent.settle();
  const VornLifIndex second = s.request(appA, vtep(2));
  const VornLifIndex low = s.request(appA, ac(1));
  s.agent.settle();
  Zel::traceSettingIs("");
  EXPECT_EQ(traced(capture, "), which cannot hold it"), 1)
      << "the download leaves out the rows past the bank";
  EXPECT_FALSE(s.onChip(0, second).empty());
  EXPECT_EQ(s.onChip(1, low), s.onChip(0, low));
}

// A FAP whose chip is replaced by one of another kind while writes wait on the ring is sent only what the new
// chip can hold: a smaller Jericho no row past its bank, where the fill ended the process, and a Jericho no
// entry of an extended bank of the second generation's layout, which it would have half of. The other FAP
// gets every row.
TEST(LifJoin, AChipThatReplacesAFapWhileItsWritesWaitIsSentOnlyWhatItCanHold) {
  const struct {
    ChipType first, replacing;
    U32 leftOut;
  } cases[] = {{Sim::jericho, ChipType::bcm88470A0, 1}, {Sim::jericho2, Sim::jericho, 2 + 1}};
  for (const auto& [first, replacing, leftOut] : cases) {
    SCOPED_TRACE(replacing);
    Switch s({first, first});
    s.start();
    s.agent.chips->hold();
    const VornLifIndex circuit = s.request(appA, ac(1));
    const VornLifIndex tunnel = s.request(appA, vtep(1));
    const auto traces = Support::joinUnderWay(s.agent, 1, replacing);
    EXPECT_EQ(std::ranges::count_if(traces,
                                    [&](const Pilko::String& line) {
                                      return line.starts_with("AradLifWriteCmd::reaches ") &&
                                             line.ends_with(Zel::join({" is not sent to FAP 1 (", replacing,
                                                                       "), which cannot hold it"}));
                                    }),
              leftOut)
        << "the VTEP, on Jericho2 in both of its tables, and there the attachment circuit";
    for (const VornLifIndex& index : {circuit, tunnel}) EXPECT_FALSE(s.onChip(0, index).empty()) << index;
  }
}

// After a kill, a switch with both FAPs from the start comes up over what the first life left, and serves
// every request again; where its layout is the first life's, each at the index that it had.
TEST(LifJoin, AKillAfterAFapJoinedComesUp) {
  for (const auto& [first, joining] :
       {std::pair(Sim::jericho2, Sim::jericho), {Sim::jericho, Sim::jericho2}}) {
    SCOPED_TRACE(joining);
    const Sim::TemporaryDirectory directory;
    Support::runUntilKilled([&] {
      Switch s({first}, directory.path());
      s.agent.vornStatus->maxFapsIs(2);
      s.start();
      const Requests requests(s);
      s.agent.addFap(1, joining);
      s.agent.bringUp(1);
      s.request(appA, ac(5));
      s.agent.settle();
      Support::killSelf();
    });

    Switch fresh({first});
    fresh.start();
    const Requests firstLife(fresh);
    Switch s({first, joining}, directory.path());
    s.start();
    const Requests again(s);
    EXPECT_NE(s.request(appA, ac(5)), VornLifIndex());
    for (const VornLifIndex& index : again.acs) EXPECT_NE(index, VornLifIndex());
    EXPECT_NE(again.first, VornLifIndex());
    if (first == Sim::jericho) {
      EXPECT_EQ(again.acs, firstLife.acs);
      EXPECT_EQ(again.first, firstLife.first);
      EXPECT_EQ(s.indexMgr().numEntriesReused(), 4 + 1 + 1);
    }
  }
}

// The I-SID table's size follows the oldest FAP. Once a Jericho has joined a Jericho2, the next start lays
// local memory out anew, and the in-LIF shadow moves with its records. Every FAP still gets every well-known
// entry: after a restart in place, whose well-known map is the last agent's, and after a kill, whose map is
// new.
TEST(LifJoin, EveryFapHasTheWellKnownEntriesAfterTheNextStart) {
  using Sim::Words;
  const VornLifIndex myVtep(0, AradLifBank::lifBankWellKnown()), drop(12, AradLifBank::lifBankWellKnown());
  for (const auto& [first, joining] :
       {std::pair(Sim::jericho2, Sim::jericho), {Sim::jericho, Sim::jericho2}}) {
    SCOPED_TRACE(joining);
    const Sim::TemporaryDirectory directory;
    const auto expectWellKnown = [&](Switch& s) {
      const Quillix::FapId jericho = first == Sim::jericho ? 0 : 1, jericho2 = first == Sim::jericho ? 1 : 0;
      EXPECT_EQ(s.onChip(jericho, myVtep), (Words{0x7ffb87, 0x800180, 0x80000008, 0}));
      EXPECT_EQ(s.onChip(jericho2, myVtep),
                (Words{0x7ffb87, 0x800180, 0x80000000, 0x1000000, 0, 0xbc000, 0, 0, 0, 0,
                       0,        0,        0,          0,         0, 0,       0, 0, 0, 0}));
      EXPECT_EQ(s.onChip(jericho, drop), (Words{0x280, 0, 0xc000, 0}));
      EXPECT_TRUE(s.onChip(jericho2, drop).empty()) << "Jericho2 has no IP tunnel terminations";
    };
    {
      Switch s({first}, directory.path());
      s.agent.add<Sim::IsidSection>();
      s.agent.vornStatus->maxFapsIs(2);
      s.start();
      s.agent.addFap(1, joining);
      s.agent.bringUp(1);
      s.agent.settle();
      expectWellKnown(s);

      const Zel::Capture capture;
      Zel::traceSettingIs("HwTableAccess/0");
      s.agent.restart();
      s.agent.settle();
      Zel::traceSettingIs("");
      EXPECT_EQ(traced(capture, "AradIhpLifTable was laid out elsewhere before: it takes its records along"),
                first == Sim::jericho2 ? 1 : 0);
      expectWellKnown(s);
    }
    Switch s({first, joining}, directory.path());
    s.agent.add<Sim::IsidSection>();
    s.start();
    expectWellKnown(s);
  }
}

// What names an in-LIF names its row in the layout that the in-LIFs follow. A Jericho that joins a Jericho2
// switch changes the oldest FAP, not that layout: what names an in-LIF of an extended bank on the Jericho2,
// before the join and after, names the row that the in-LIF is in there.
struct JerichoJoins {
  // What names the in-LIF, under a number of the road's own, and what the Jericho2 holds under that number.
  using Write = std::function<void(U32 number, const VornLifIndex& inLif)>;
  using Read = std::function<U64(U32 number)>;

  // A switch with `Road`, where bank 2 holds in-LIFs 1 and 2: the road names the first before the join and
  // the second after.
  template <class Road>
  Road& start() {
    Road& road = s.agent.add<Road>();
    s.agent.vornStatus->maxFapsIs(2);
    s.start();
    EXPECT_EQ(s.request(appA, ac(1)), VornLifIndex(1, AradLifBank::lifBankAc()));
    EXPECT_EQ(s.request(appA, ac(2)), VornLifIndex(2, AradLifBank::lifBankAc()));
    return road;
  }

  void writeAroundTheJoin(const Write& write, const Read& read) {
    write(0, {1, AradLifBank::lifBankAc()});
    s.agent.settle();
    EXPECT_EQ(read(0), 0x10001u);
    s.agent.addFap(1, Sim::jericho);
    s.agent.bringUp(1);
    write(1, {2, AradLifBank::lifBankAc()});
    s.agent.settle();
    EXPECT_EQ(read(0), 0x10001u);
    EXPECT_EQ(read(1), 0x10002u);
    // Those are the offsets of the rows that hold the in-LIFs.
    for (const U32 index : {1, 2}) {
      const VornLifIndex inLif(index, AradLifBank::lifBankAc());
      EXPECT_EQ(s.lif.placeOf(0, inLif).index, 0x10000 + index);
      EXPECT_FALSE(s.onChip(0, inLif).empty()) << inLif;
    }
  }

  Switch s{{Sim::jericho2}};
};

TEST(LifJoin, AnExactMatchResultNamesTheRowOfItsInLifAfterAFapJoins) {
  JerichoJoins j;
  auto& sem = j.start<Sim::SemSection>();
  const auto labelOf = [](U32 number) { return SemKey(SemKeyType::isemMplsLabel, (number + 1) << 1); };
  j.writeAroundTheJoin(
      [&](U32 number, const VornLifIndex& inLif) {
        SemPayloadBasic payload;
        payload.lifIndexIs(inLif);
        sem.tableOf(labelOf(number)).config->configIs({labelOf(number), SemKeyAndFap::allFaps}, payload);
      },
      [&](U32 number) -> U64 {
        const SemKey key = labelOf(number);
        const U8 variant = key.asicUtilsVariant(Vorn::majorBcm88690, key.physicalTableId());
        for (const auto& [place, words] : j.s.agent.chips->exactMatch(0, key.physicalTableId())) {
          const Sim::Decoded<IsemMgmtReq> request(Sim::jericho2, words, variant);
          if (request.mplsLabel() == number + 1) return request.inLif();
        }
        return 0;
      });
}

TEST(LifJoin, ATcamActionNamesTheRowOfItsInLifAfterAFapJoins) {
  JerichoJoins j;
  auto& tcam = j.start<Sim::TcamSection>();
  tcam.banks->inuseTcamBankMapIs(0x1);
  j.writeAroundTheJoin(
      [&](U32 entry, const VornLifIndex& inLif) {
        TcamHwShadowEntry gre(true, TcamEntryType::tcamEntryTypeGreTunnel);
        gre.greInfoIs({Qenet::IpAddr("10.0.0.1"), Qenet::IpAddr(0x0a000002 + entry), 5});
        tcam.entryIs(0, entry, gre, inLif);
      },
      [&](U32 entry) -> U64 {
        const U16 actionBank = swTcamBankToHwActionBankId(Sim::jericho2, 0, /*isAction0=*/true);
        // The second generation keeps the in-LIF in the top 20 bits of an IPv4 action.
        return j.s.agent.chips->fields<TcamActionTable>(0, entry, {.arrayIndex = actionBank}).action() >> 12;
      });
}

// The port tables reach a chip with its download only, so the Jericho2 comes up again after each change.
TEST(LifJoin, APortsDefaultInLifIsTheRowOfItsInLifAfterAFapJoins) {
  JerichoJoins j;
  auto& ports = j.start<Sim::PortSection>();
  j.writeAroundTheJoin(
      [&](U32 port, const VornLifIndex& inLif) {
        ports.defaultLifs->lifIndexIs({0, port, 0}, inLif);
        j.s.agent.bringUp(0);
      },
      [&](U32 port) -> U64 { return j.s.agent.chips->fields<VttInPpPortConfig0>(0, port).defaultPortLif(); });
}

// The start after a Jericho joined a Jericho2 lays the in-LIFs out as the Jericho's, whose VTEPs start in
// bank 1. A VTEP that the Jericho2 placed in bank 3 comes back, in the last agent's map and in the shadow,
// which local memory keeps also where it lays the tables out anew: it is forgotten, and served anew where the
// layout gives it a place.
// What the layout can hold keeps its index, and only the agent ends startup mode. The start after that is
// hitless.
// A unique VTEP comes back in its application's status too, and moves whether the application asks for it
// again before the start or only after it.
TEST(LifJoin, AnEntryThatTheNewLayoutPlacesElsewhereIsServedAnew) {
  const std::string misplaced = " in this layout: it is served anew";
  for (const auto& [newMemoryLayout, asksAfterTheStart] :
       {std::pair(true, false), {false, false}, {true, true}, {false, true}}) {
    SCOPED_TRACE(newMemoryLayout ? "new memory layout" : "same memory layout");
    SCOPED_TRACE(asksAfterTheStart ? "unique requests after the start" : "unique requests before the start");
    Switch s({Sim::jericho2});
    if (newMemoryLayout) s.agent.add<Sim::IsidSection>();
    s.lif.table.bankSize = 64;
    s.agent.vornStatus->maxFapsIs(2);
    s.start();
    EXPECT_EQ(s.request(appA, vtep(1)), VornLifIndex(0, AradLifBank::lifBankTunnel()));
    EXPECT_EQ(s.requestUnique(appB, 1, vtep(2)), VornLifIndex(1, AradLifBank::lifBankTunnel()));
    EXPECT_EQ(s.request(appA, ac(1)), VornLifIndex(0, AradLifBank::lifBankAc()));
    EXPECT_EQ(s.requestUnique(appB, 2, ac(2)), VornLifIndex(1, AradLifBank::lifBankAc()));
    s.agent.addFap(1, Sim::jericho);
    s.agent.bringUp(1);
    s.agent.settle();

    const Zel::Capture capture;
    Zel::traceSettingIs("LifMgrSm/0");
    s.agent.stop();
    if (asksAfterTheStart) s.lif.appConfigDir->appConfigDel(appB);
    s.agent.start();
    s.agent.settle();
    if (asksAfterTheStart) {
      s.requestUnique(appB, 1, vtep(2));
      s.requestUnique(appB, 2, ac(2));
      s.agent.settle();
    }
    Zel::traceSettingIs("");
    EXPECT_EQ(traced(capture, "(index=0, startingBank=3) cannot hold " + vtep(1).stringValue() + misplaced),
              2)
        << "once for the map, and once more for the shadow";
    EXPECT_EQ(traced(capture, "(index=1, startingBank=3) cannot hold " + vtep(2).stringValue() + misplaced),
              asksAfterTheStart ? 3 : 2)
        << "once for the map, once more for the shadow, and once more for the status if the key was kept "
           "until it was asked for";
    const VornLifIndex shared = s.lif.status(appA)->lifEntry(vtep(1));
    const VornLifIndex unique = s.lif.status(appB)->uniqueLifEntry(1);
    EXPECT_EQ(shared.startingBank(), AradLifBank::lifBankWellKnown());
    EXPECT_EQ(unique.startingBank(), AradLifBank::lifBankWellKnown());
    EXPECT_EQ(s.lif.status(appA)->lifEntry(ac(1)), VornLifIndex(0, AradLifBank::lifBankAc()));
    EXPECT_EQ(s.lif.status(appB)->uniqueLifEntry(2), VornLifIndex(1, AradLifBank::lifBankAc()));
    for (const Quillix::FapId fap : {0, 1}) {
      SCOPED_TRACE(fap);
      for (const VornLifIndex& index : {shared, unique}) EXPECT_FALSE(s.onChip(fap, index).empty());
    }
    for (const U32 index : {0, 1}) {
      const VornLifIndex formerVtep(index, AradLifBank::lifBankTunnel());
      EXPECT_FALSE(s.lif.table.lifIndexToEntry->lifEntryAndUniqueKeyHas(formerVtep)) << formerVtep;
      EXPECT_FALSE(s.lif.table.shadow->lifEntry(formerVtep)) << formerVtep;
    }
    EXPECT_EQ(s.inUse(AradLifBank::lifBankTunnel()), 0u);
    EXPECT_TRUE(s.indexMgr().startupMode());
    s.agent.endStartup();

    std::vector<Sim::Place> changed;
    s.agent.chips->onWrite = [&](const Sim::Place& place, const Sim::Words& before, const Sim::Words& after) {
      if (before != after) changed.push_back(place);
    };
    s.agent.restart();
    s.agent.settle();
    EXPECT_TRUE(s.indexMgr().startupMode());
    EXPECT_EQ(s.indexMgr().numEntriesReused(), 2);
    EXPECT_EQ(s.lif.status(appA)->lifEntry(vtep(1)), shared);
    EXPECT_EQ(s.lif.status(appB)->uniqueLifEntry(1), unique);
    EXPECT_EQ(changed.size(), 0u);
  }
}

// After a kill only local memory tells where the last agent placed its entries. A VTEP that a Jericho2 placed
// in bank 3 is not downloaded to the Jericho that joined, whose layout the next start follows: that layout
// places no VTEP there.
TEST(LifJoin, AMisplacedEntryOfLocalMemoryIsWithdrawnNotDownloaded) {
  const Sim::TemporaryDirectory directory;
  const VornLifIndex formerVtep(0, AradLifBank::lifBankTunnel());
  {
    Switch s({Sim::jericho2}, directory.path());
    s.lif.table.bankSize = 64;
    s.agent.vornStatus->maxFapsIs(2);
    s.start();
    EXPECT_EQ(s.request(appA, vtep(1)), formerVtep);
    s.agent.addFap(1, Sim::jericho);
    s.agent.bringUp(1);
    s.agent.settle();
  }
  Switch s({Sim::jericho2, Sim::jericho}, directory.path());
  s.lif.table.bankSize = 64;
  const Zel::Capture capture;
  Zel::traceSettingIs("LifHwWriterSm/0");
  s.start();
  Zel::traceSettingIs("");
  EXPECT_EQ(traced(capture, formerVtep.stringValue() + " of local memory cannot hold " +
                                vtep(1).stringValue() + " in this layout: it is withdrawn"),
            1);
  s.agent.bringUp(1);
  EXPECT_FALSE(s.lif.table.shadow->lifEntry(formerVtep));
  EXPECT_THAT(s.onChip(1, formerVtep), testing::Each(0));
  const VornLifIndex served = s.request(appA, vtep(1));
  EXPECT_EQ(served.startingBank(), AradLifBank::lifBankWellKnown());
  EXPECT_THAT(s.onChip(1, served), testing::Contains(1));
}

// A BCM88470 joined a BCM88375 switch, so the next start gives the banks half the rows: the VTEPs that the
// first start placed at the top of bank 1 lie past the bank. After a kill, whose map is rebuilt from local
// memory, such a record is withdrawn from the shadow and from the BCM88375, which is not sent it again; after
// a restart in place its map entry is forgotten and withdrawn likewise. Its request is served within the
// bank.
TEST(LifJoin, ARecordPastTheBankOfTheStartIsWithdrawn) {
  const VornLifIndex formerVtep(32768 - 4095, AradLifBank::lifBankWellKnown());
  for (const bool kill : {true, false}) {
    SCOPED_TRACE(kill ? "after a kill" : "after a restart in place");
    const Sim::TemporaryDirectory directory;
    std::optional<Switch> s;
    s.emplace(std::vector{Sim::jericho}, directory.path());
    s->agent.vornStatus->maxFapsIs(2);
    s->start();
    EXPECT_EQ(s->request(appA, vtep(1)), formerVtep);
    s->agent.addFap(1, ChipType::bcm88470A0);
    s->agent.bringUp(1);
    s->agent.settle();
    ASSERT_FALSE(s->onChip(0, formerVtep).empty());

    const Zel::Capture capture;
    Zel::traceSettingIs("LifHwWriterSm/0");
    if (kill) {
      s.reset();
      s.emplace(std::vector{Sim::jericho, ChipType::bcm88470A0}, directory.path());
      s->start();
      s->agent.bringUp(0);
    } else {
      s->agent.restart();
    }
    s->agent.settle();
    Zel::traceSettingIs("");
    EXPECT_EQ(traced(capture, formerVtep.stringValue() + " of local memory cannot hold " +
                                  vtep(1).stringValue() + " in this layout: it is withdrawn"),
              kill ? 1 : 0);
    EXPECT_FALSE(s->lif.table.shadow->lifEntry(formerVtep));
    EXPECT_THAT(s->onChip(0, formerVtep), testing::Each(0));
    const VornLifIndex served = s->request(appA, vtep(1));
    EXPECT_EQ(served, VornLifIndex(16384 - 4095, AradLifBank::lifBankWellKnown()));
    EXPECT_THAT(s->onChip(1, served), testing::Contains(1));
  }
}

// In the first generation's layout two entries of an extended bank share a row for their additional data. A
// VTEP that the Jericho2 placed beside a tunnel entry of bank 3 lends that row nothing at the next start,
// not even until it is forgotten.
TEST(LifJoin, AMisplacedNeighbourLendsNothingToTheRowThatItWouldShare) {
  Switch s({Sim::jericho2});
  s.lif.table.bankSize = 64;
  s.agent.vornStatus->maxFapsIs(2);
  s.start();
  AradLifEntry tunnel(LifType::labelProtocolOrLsp, {7});
  tunnel.additionalDataIs(0x222);
  AradLifEntry misplaced = vtep(1);
  misplaced.additionalDataIs(0x111);
  const VornLifIndex formerVtep(0, AradLifBank::lifBankTunnel());
  EXPECT_EQ(s.request(appA, misplaced), formerVtep);
  EXPECT_EQ(s.request(appA, tunnel), VornLifIndex(1, AradLifBank::lifBankTunnel()));
  s.agent.addFap(1, Sim::jericho);
  s.agent.bringUp(1);
  s.agent.settle();

  std::vector<Sim::Words> shared;
  s.agent.chips->onWrite = [&](const Sim::Place& place, const Sim::Words&, const Sim::Words& after) {
    if (place == s.lif.placeOf(1, formerVtep.additionalDataLifIndex())) shared.push_back(after);
  };
  s.agent.restart();
  s.agent.settle();
  ASSERT_FALSE(shared.empty());
  for (const Sim::Words& row : shared) {
    EXPECT_EQ(row.at(0), 0x222u) << "the odd entry's data";
    EXPECT_EQ(row.at(1) >> 25 | row.at(2) << 7, 0u) << "the even entry's data";
  }
}

// After a kill both VTEPs of a pair that the Jericho2 placed in bank 3 are withdrawn, one after the other:
// the row that they would share on the Jericho that joined is never sent the data of the one still to go.
TEST(LifJoin, MisplacedNeighboursOfLocalMemoryLendEachOtherNothing) {
  const Sim::TemporaryDirectory directory;
  const VornLifIndex even(0, AradLifBank::lifBankTunnel()), odd(1, AradLifBank::lifBankTunnel());
  {
    Switch s({Sim::jericho2}, directory.path());
    s.lif.table.bankSize = 64;
    s.agent.vornStatus->maxFapsIs(2);
    s.start();
    for (const auto& [index, data] : {std::pair{even, 0x111}, std::pair{odd, 0x222}}) {
      AradLifEntry entry = vtep(data);
      entry.additionalDataIs(data);
      ASSERT_EQ(s.request(appA, entry), index);
    }
    s.agent.addFap(1, Sim::jericho);
    s.agent.bringUp(1);
    s.agent.settle();
  }
  Switch s({Sim::jericho2, Sim::jericho}, directory.path());
  s.lif.table.bankSize = 64;
  std::vector<Sim::Words> shared;
  s.agent.chips->onWrite = [&](const Sim::Place& place, const Sim::Words&, const Sim::Words& after) {
    if (place == s.lif.placeOf(1, even.additionalDataLifIndex())) shared.push_back(after);
  };
  s.start();
  s.agent.bringUp(1);
  s.agent.settle();
  ASSERT_FALSE(shared.empty());
  for (const Sim::Words& row : shared) EXPECT_THAT(row, testing::Each(0));
  EXPECT_FALSE(s.lif.table.shadow->lifEntry(even));
  EXPECT_FALSE(s.lif.table.shadow->lifEntry(odd));
}

}  // namespace
}  // namespace Hardware::VornTunnel
