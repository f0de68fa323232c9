#include <gmock/gmock.h>

#include "sem/AwayDeletes.h"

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

}  // namespace
}  // namespace Hardware::VornTunnel
