/*
 * Tests how reports about FAPs become add and delete calls on registered listeners. The helper
 * compares two sets of port data, the present and the previous one: a FAP only in the first is an
 * addition, a FAP only in the second a deletion. Each listener is called while its mask still has
 * the old state, and the mask changes afterwards. A second kind of helper passes the raw callbacks
 * on to others, and the last test chains both kinds.
 */
#include <gmock/gmock.h>

#include <functional>

#include "base/zel/Reflection.h"
#include "features/VornTunnelPortMapHelper.h"

namespace {

using namespace Hardware::VornTunnel;
using Quillix::Fapmask;
using testing::ElementsAre;
using testing::IsEmpty;
namespace Vorn = Hardware::Vorn;
using Calls = std::vector<std::string>;

// Notes each call with the mask that it holds at that time.
struct Listener : VornTunnelFapHelper {
  Listener(const char* name, Calls& calls) : name(name), calls(calls) {}

  void handleFapmaskAdd(const Fapmask& faps) override { note("+", faps); }
  void handleFapmaskDelete(const Fapmask& faps) override { note("-", faps); }
  void note(const char* sign, const Fapmask& faps) {
    calls.push_back(Zel::join({name, sign, faps, " at ", activeFapmask()}));
    if (then) then();
  }

  const char* name;
  Calls& calls;
  std::function<void()> then;
};

struct PortMapHelper : testing::Test {
  Ptr<Listener> listener(const char* name) {
    const auto made = Zel::create<Listener>(name, calls);
    helper->registerHelper(made);
    return made;
  }
  // Sets up both port data from scratch for a single FAP, reports it, and hands back the calls it
  // caused. The exchange empties the log, so each report is judged alone.
  Calls report(Vorn::FapId fap, bool present, bool wasPresent) {
    ports->fapDelAll();
    changed->fapDelAll();
    if (present) ports->fapIs(fap);
    if (wasPresent) changed->fapIs(fap);
    helper->doOnFapChange(fap);
    return std::exchange(calls, {});
  }

  Calls calls;
  Ptr<Vorn::FapPortData> ports = Vorn::fapPortDataFactory(), changed = Vorn::fapPortDataFactory();
  Ptr<VornTunnelFapPortMapHelper> helper = vornTunnelFapPortMapHelperFactory(ports, changed);
};

TEST_F(PortMapHelper, ThePortDataAloneDecideAndTheMaskFollowsTheCalls) {
  const auto a = listener("a");
  EXPECT_THAT(report(3, true, false), ElementsAre("a+{3} at {}"));

  const auto late = listener("b");
  // The late listener takes over the mask {3} without a call for it. The mask does not decide
  // about later calls either: FAP 3 is added again while active, and FAP 5 is deleted though it
  // never was.
  EXPECT_THAT(report(4, true, true), IsEmpty());
  EXPECT_EQ(late->activeFapmask(), Fapmask{3});
  EXPECT_THAT(report(3, false, false), IsEmpty());
  EXPECT_THAT(report(3, true, false), ElementsAre("a+{3} at {3}", "b+{3} at {3}"));
  EXPECT_THAT(report(5, false, true), ElementsAre("a-{5} at {3}", "b-{5} at {3}"));
  EXPECT_THAT(report(3, false, true), ElementsAre("a-{3} at {3}", "b-{3} at {3}"));
  EXPECT_EQ(helper->activeFapmask(), Fapmask());
  EXPECT_EQ(a->activeFapmask(), Fapmask());
}

TEST_F(PortMapHelper, LargeFapIdsAreCutIgnoredOrRefused) {
  listener("a");
  // 2045 is passed over without a call. 258 is cut to eight bits, 258 - 256 = 2, while 2044 would
  // become 252, more than a mask can hold.
  EXPECT_THAT(report(2045, true, false), IsEmpty());
  EXPECT_THROW(report(2044, true, false), Zel::RangeError);
  EXPECT_THAT(report(258, true, false), ElementsAre("a+{2} at {}"));
}

TEST_F(PortMapHelper, InitDoneLeavesExactlyThePresentFapsActive) {
  const auto a = listener("a");
  report(7, true, false);
  // FAP 7 is now active but no longer present. The end of initialisation drops it from the mask
  // without a delete call. FAP 2 is in both port data, so it enters the mask without an add call,
  // and 2046 is ignored.
  ports->fapDel(7);
  for (const int fap : {1, 2, 2046}) ports->fapIs(fap);
  changed->fapIs(2);
  helper->doOnInitDone();
  EXPECT_THAT(calls, ElementsAre("a+{1} at {7}"));
  EXPECT_EQ(helper->activeFapmask(), (Fapmask{1, 2}));
  EXPECT_EQ(a->activeFapmask(), (Fapmask{1, 2}));
}

TEST_F(PortMapHelper, ACalleeMayLeaveTheQueueAndAddToIt) {
  // The queue is a, b, c, c when the report starts. While a is being called it removes itself and
  // b and appends d, so the walk must go on with c, twice as it was registered twice, and reach d
  // in the same report.
  listener("a")->then = [this] {
    helper->fapHelperDeq();
    helper->fapHelperDeq();
    listener("d");
  };
  listener("b");
  helper->registerHelper(listener("c"));
  EXPECT_THAT(report(0, true, false),
              ElementsAre("a+{0} at {}", "c+{0} at {}", "c+{0} at {}", "d+{0} at {}"));
}

TEST_F(PortMapHelper, TheFanOutPassesEveryCallbackOnInOrder) {
  struct Echo : Vorn::VornPortMapHelper {
    Echo(int n, Calls& calls) : VornPortMapHelper(nullptr, nullptr), n(n), calls(calls) {}
    void doOnFapChange(Vorn::FapId fap) override { calls.push_back(Zel::join({n, " fap ", fap})); }
    void doOnFapPortChange(Vorn::FapId fap, Qenet::IntfId port) override {
      calls.push_back(Zel::join({n, " port ", fap, " ", port}));
    }
    void doOnPortMapChange(bool flag) override { calls.push_back(Zel::join({n, " map ", +flag})); }
    void doOnInitDone() override { calls.push_back(Zel::join({n, " done"})); }

    int n;
    Calls& calls;
  };
  const auto fanOut = vornTunnelPortMapHelperFactory(ports, changed);
  for (const int n : {1, 2}) fanOut->registerHelper(Zel::create<Echo>(n, calls));
  fanOut->doOnFapChange(5);
  fanOut->doOnFapPortChange(6, Qenet::IntfId("Ethernet1"));
  fanOut->doOnPortMapChange(true);
  fanOut->doOnInitDone();
  EXPECT_THAT(calls, ElementsAre("1 fap 5", "2 fap 5", "1 port 6 Ethernet1", "2 port 6 Ethernet1", "1 map 1",
                                 "2 map 1", "1 done", "2 done"));
}

// What the agent could name that would end the process, or never return, once a FAP is reported.
TEST_F(PortMapHelper, WhatCannotBeToldOfFapsIsNotRegistered) {
  const Zel::Any fapHelper(helper);
  fapHelper.call("registerHelper", {nullptr});
  fapHelper.call("registerHelper", {Zel::construct("Hardware::VornTunnel::VornTunnelFapHelper", {})});
  EXPECT_EQ(helper->fapHelper().size(), 0u);

  const Zel::Any a = Zel::construct("Hardware::VornTunnel::VornTunnelPortMapHelper", {ports, changed});
  const Zel::Any b = Zel::construct("Hardware::VornTunnel::VornTunnelPortMapHelper", {nullptr, nullptr});
  // Only b is accepted by a, since a itself would make an endless loop. Then b must refuse a,
  // which would close the loop a, b, a, but accepts helper, which gives the chain a, b, helper, l
  // used below.
  a.call("registerHelper", {a});
  a.call("registerHelper", {nullptr});
  a.call("registerHelper", {b});
  b.call("registerHelper", {a});
  b.call("registerHelper", {helper});
  EXPECT_EQ(a.count("portMapHelper"), 1u);
  EXPECT_EQ(b.count("portMapHelper"), 1u);

  listener("l");
  ports->fapIs(3);
  a.call("doOnFapChange", {3});
  EXPECT_THAT(calls, ElementsAre("l+{3} at {}"));
  EXPECT_THROW(Zel::construct("Hardware::VornTunnel::VornTunnelFapPortMapHelper", {ports, nullptr}),
               Zel::NullArgumentError);
}

}  // namespace
