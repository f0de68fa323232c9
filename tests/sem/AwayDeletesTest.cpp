#include <gmock/gmock.h>

#include <functional>
#include <map>

#include "platform/memory/StateDirectory.h"
#include "sem/AwayDeletes.h"
#include "sim/TemporaryDirectory.h"

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask;

constexpr U32 table = 4, otherTable = 5;
constexpr AwayDeletes::Key a{1}, b{2}, c{3};

// A key that leaves gives its entry to the next key recorded, and the key recorded last is looked up first:
// each lookup answers for its own key and table alone, whichever entry it finds first.
TEST(AwayDeletes, EachLookupAnswersForItsOwnKeyWhoeverHoldsTheEntryNow) {
  AwayDeletes record;
  const AwayDeletes::Version vb = record.add(table, b, {2});
  const AwayDeletes::Version va = record.add(table, a, {1});
  EXPECT_EQ(record.version(table, b), vb);
  EXPECT_EQ(record.faps(table, b), Fapmask{2});
  EXPECT_EQ(record.version(otherTable, a), 0u);

  record.delivered({1}, va);
  EXPECT_EQ(record.version(table, a), 0u) << "the last key recorded has left";
  EXPECT_EQ(record.faps(table, a), Fapmask());

  const AwayDeletes::Version vc = record.add(table, c, {3});
  EXPECT_EQ(record.version(table, a), 0u) << "its entry holds another key now";
  EXPECT_EQ(record.version(table, c), vc);
  record.drop(table, a, Fapmask::allFaps());
  EXPECT_EQ(record.faps(table, c), Fapmask{3});

  // A later delete of a key outlasts the delivery of the one before.
  const AwayDeletes::Version again = record.add(table, c, {3, 4});
  EXPECT_EQ(record.version(table, c), again);
  record.delivered({3}, vc);
  EXPECT_EQ(record.faps(table, c), (Fapmask{3, 4}));
  record.delivered({3, 4}, again);
  record.delivered({2}, vb);
  EXPECT_TRUE(record.empty());

  const AwayDeletes::Version anew = record.add(table, a, {1});
  EXPECT_EQ(record.version(table, a), anew);
  EXPECT_EQ(record.version(table, c), 0u);
}

// A burst that its deliveries empty leaves its slots as they were, and the next burst takes them again; then
// a delivery that empties nothing, and a drop. A kill at any store of the file leaves a start every key
// whose delete it had not committed as delivered, and none that it had, but the key of the step at hand.
TEST(AwayDeletes, AKillAtAnyStoreLeavesTheKeysOfTheStepBeforeOrAfter) {
  using Keys = std::map<U8, Fapmask>;
  constexpr U32 slots = 64;
  const auto key = [](U8 n) { return AwayDeletes::Key{n}; };
  // Each step, with what a start finds once it is done.
  struct Step {
    std::function<void(AwayDeletes&, std::map<U8, AwayDeletes::Version>&)> take;
    Keys after;
  };
  std::vector<Step> steps;
  Keys held;
  const auto add = [&](U8 n, const Fapmask& faps) {
    held[n] = faps;
    steps.push_back({[=](AwayDeletes& record, auto& versions) {
                       versions[n] = record.add(table, key(n), faps, /*last=*/true);
                     },
                     held});
  };
  const auto deliver = [&](std::vector<U8> keys) {
    for (const U8 n : keys) held.erase(n);
    steps.push_back({[=](AwayDeletes& record, auto& versions) {
                       for (const U8 n : keys) record.delivered(Fapmask::allFaps(), versions.at(n));
                       record.commitDeliveries();
                     },
                     held});
  };
  for (U8 n = 1; n <= 10; ++n) add(n, {1});
  deliver({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  for (U8 n = 20; n < 25; ++n) add(n, {2});
  deliver({20, 21});
  add(30, {3, 4});
  held.erase(22);
  steps.push_back(
      {[=](AwayDeletes& record, auto&) { record.drop(table, key(22), Fapmask::allFaps()); }, held});

  struct Killed {};
  bool killed = true;
  for (U32 killAt = 1; killed; ++killAt) {
    const Sim::TemporaryDirectory path;
    const auto directory = Tolvane::stateDirectoryFactory(path.path());
    U32 stores = 0;
    directory->onStoreIs([&](std::string_view, U64, U64) {
      if (++stores == killAt) throw Killed();
    });
    // The step that the kill fell in, or -1 for the making of the file.
    int step = -1;
    killed = false;
    try {
      AwayDeletes record(*directory, "away", slots);
      std::map<U8, AwayDeletes::Version> versions;
      for (step = 0; step < int(steps.size()); ++step) steps[step].take(record, versions);
    } catch (const Killed&) {
      killed = true;
    }
    directory->onStoreIs(nullptr);
    const AwayDeletes started(*directory, "away", slots);
    const Keys none;
    const Keys& before = step <= 0 ? none : steps[step - 1].after;
    const Keys& after = step < 0 ? none : killed ? steps[step].after : steps.back().after;
    for (U8 n = 1; n <= 30; ++n) {
      const auto faps = [n](const Keys& keys) { return keys.contains(n) ? keys.at(n) : Fapmask(); };
      const Fapmask found = started.faps(table, key(n));
      EXPECT_TRUE(((faps(before) & faps(after)) - found).empty() &&
                  (found - faps(before) - faps(after)).empty())
          << "key " << int(n) << " after a kill at store " << killAt << ", in step " << step;
    }
  }
}

// A burst of deletes in turn keeps no entries until a step of another kind, and is delivered by a count. Each
// step leaves the keys as entries made one by one would have been left, here and at a start, and the
// versions that the burst gave still deliver the rest.
TEST(AwayDeletes, ABurstInTurnAnswersAsEntriesWouldAfterAnyStep) {
  using Keys = std::map<U8, Fapmask>;
  using Versions = std::map<U8, AwayDeletes::Version>;
  const auto key = [](U8 n) { return AwayDeletes::Key{n}; };
  const Fapmask both{1, 2};
  struct Case {
    const char* step;
    std::function<void(AwayDeletes&, Versions&)> take;
    Keys after;
  };
  const std::vector<Case> cases = {
      {"a search",
       [&](AwayDeletes& record, Versions&) { record.faps(table, key(3)); },
       {{2, both}, {3, both}, {4, both}}},
      {"two delivered in turn",
       [&](AwayDeletes& record, Versions& v) { record.delivered(both, v[2], 2); },
       {{4, both}}},
      {"the rest delivered in turn",
       [&](AwayDeletes& record, Versions& v) { record.delivered(both, v[2], 3); },
       {}},
      {"a delivery out of turn",
       [&](AwayDeletes& record, Versions& v) { record.delivered(both, v[3]); },
       {{2, both}, {4, both}}},
      {"a delivery to fewer FAPs",
       [&](AwayDeletes& record, Versions& v) { record.delivered({1}, v[2]); },
       {{2, {2}}, {3, both}, {4, both}}},
      {"an add for other FAPs",
       [&](AwayDeletes& record, Versions& v) { v[5] = record.add(table, key(5), {3}, /*last=*/true); },
       {{2, both}, {3, both}, {4, both}, {5, {3}}}},
      {"an add of a key recorded",
       [&](AwayDeletes& record, Versions& v) { v[3] = record.add(table, key(3), {3}); },
       {{2, both}, {3, {1, 2, 3}}, {4, both}}},
      {"a drop",
       [&](AwayDeletes& record, Versions&) { record.drop(table, key(4), {2}); },
       {{2, both}, {3, both}, {4, {1}}}},
  };
  for (const Case& c : cases) {
    for (const bool restart : {false, true}) {
      const Sim::TemporaryDirectory path;
      const auto directory = Tolvane::stateDirectoryFactory(path.path());
      const auto check = [&](const AwayDeletes& record) {
        for (U8 n = 1; n <= 5; ++n) {
          const Fapmask expected = c.after.contains(n) ? c.after.at(n) : Fapmask();
          EXPECT_EQ(record.faps(table, key(n)), expected)
              << "key " << int(n) << " after " << c.step << (restart ? " and a start" : "");
        }
      };
      {
        AwayDeletes record(*directory, "away", 16);
        Versions v;
        for (U8 n = 1; n <= 4; ++n) v[n] = record.add(table, key(n), both, /*last=*/true);
        record.delivered(both, v[1]);
        c.take(record, v);
        record.commitDeliveries();
        if (!restart) {
          check(record);
          for (const auto& [n, faps] : c.after) record.delivered(Fapmask::allFaps(), v[n]);
          record.commitDeliveries();
          EXPECT_TRUE(record.empty()) << "after " << c.step;
        }
      }
      if (restart) check(AwayDeletes(*directory, "away", 16));
    }
  }
}

}  // namespace
}  // namespace Hardware::VornTunnel
