/*
 * Checks the value types for the properties other code relies on: text that parses back to an
 * equal value, ordering, hashing, and conversion to and from hardware numbers. The text tests
 * share one helper, which takes values of differing types and puts each through the same steps.
 * Ordering is checked at compile time where only its presence matters, while a type without a hash
 * shows it by throwing when called.
 */
#include <gmock/gmock.h>

#include "types/J2OutAcShadowEntry.h"
#include "types/OutAcValue.h"
#include "types/TcamTypes.h"

namespace Hardware::VornTunnel {
namespace {

template <class... T>
void expectRoundTrips(const T&... values) {
  const auto check = []<class V>(const V& value) {
    const std::string text = Zel::join({value});
    // A value equal to its default would prove little, since a constructor that ignored the text
    // would pass the next check too.
    EXPECT_NE(value, V()) << text;
    EXPECT_EQ(V(text), value) << text;
    // Text left over after a complete value must be refused, not skipped.
    EXPECT_THROW(V(text + "x"), Zel::ParseError) << text;
  };
  (check(values), ...);
}

OutAcKey someKey() {
  // Id 70 needs a mask wider than 64 bits, so the text form has to cover more than one machine
  // word.
  OutAcKey key({0, 70}, {EedbArrFormat::etpsAcAlternate, 1, 2, 3}, OutAcPool::poolSviEgress, 9);
  key.intfIdIs(Qenet::IntfId("Ethernet3/1.10"));
  key.vlanIdIs(10);
  key.isL3SubIntfIs(true);
  return key;
}

TEST(OutAcTypes, RoundTripThroughTheirText) {
  const OutAcFormat format(someKey().acFormat());
  ArpAcTapAggDestFormat oneMac;
  oneMac.destMac2Is(0x4455);
  ArpAcTapAggDestAndSrcFormat twoMacs;
  twoMacs.srcMac0Is(0xaabb);
  OutAcReservedMdbEntry mdbEntry;
  mdbEntry.formatIs(format);
  J2OutAcShadowEntry record;
  record.acKeyIs(someKey());
  expectRoundTrips(OutAcIndex(7), format, oneMac, twoMacs, someKey(), OutAcEntry(someKey(), 7),
                   OutAcReservedEntry(7, format), mdbEntry, OutAcValue(1, 2, 3), record);
  // destMac2 sits in the low half of word 2, and words print in decimal: 0x4455 is 17493.
  EXPECT_EQ(Zel::join({oneMac}),
            "Hardware::VornTunnel::ArpAcTapAggDestFormat(eedbArrFormat=arpAcTapAggDest, word0=0, word1=0, "
            "word2=17493)");
  EXPECT_DEATH(OutAcIndexSet("{}"), "No String constructor for OutAcIndexSet - has collection");
}

TEST(OutAcKey, OrdersByItsFieldsInTurn) {
  // Each step raises a field that comes before all those raised so far, and lowers those again.
  const std::function<void(OutAcKey&)> raise[] = {
      [](OutAcKey& key) { key.isL3SubIntfIs(true); },
      [](OutAcKey& key) { key.isL2SubIntfIs(true); },
      [](OutAcKey& key) { key.innerOutlifIs(Vorn::Outlif::null()); },
      [](OutAcKey& key) { key.vlanIdIs(1); },
      [](OutAcKey& key) { key.intfIdIs(Qenet::IntfId("Ethernet1")); },
      [](OutAcKey& key) { key.appIdIs(1); },
      [](OutAcKey& key) { key.poolIs(OutAcPool::poolL3Subinterface); },
      [](OutAcKey& key) { key.acIndexIs(OutAcIndex::anyIndex()); },
      [](OutAcKey& key) { key.acFormatIs(ArpAcTapAggDestFormat()); },
      [](OutAcKey& key) { key.fapMaskIs({0}); }};
  OutAcKey least;
  // Index and inner outlif get an explicit 0 because an unset one is not the lowest value; the
  // steps below raise them to anyIndex and null.
  least.acIndexIs(0);
  least.innerOutlifIs(0);
  OutAcKey previous = least;
  for (const auto& step : raise) {
    // Each step starts from a fresh copy of the lowest key, so just one field differs from it and
    // the hash check covers that field alone.
    OutAcKey key = least;
    step(key);
    EXPECT_LT(previous, key);
    EXPECT_NE(key.hash(), least.hash()) << key;
    previous = key;
  }
  // Calling hash() on these types compiles but throws, so using one as a hash key would fail only
  // at run time.
  EXPECT_THROW(OutAcEntry().hash(), Zel::UnhashableError);
  EXPECT_THROW(OutAcIndexSet().hash(), Zel::UnhashableError);
}

TEST(OutAcIndexSet, KeepsItsIndicesInAscendingOrder) {
  OutAcIndexSet set;
  // The repeated 3 yields a single entry, and 9 is first stored as false, so the next call has to
  // overwrite it.
  for (const U32 index : {7, 3, 9, 3, 5}) set.acIndexIs(index, index != 9);
  set.acIndexIs(9, true);
  set.acIndexDel(5);
  // Deleting an index that is absent changes nothing.
  set.acIndexDel(4);
  EXPECT_EQ(Zel::join({set}), "Hardware::VornTunnel::OutAcIndexSet(acIndex={3: true, 7: true, 9: true})");
  EXPECT_TRUE(set.acIndexHas(7));
  EXPECT_FALSE(set.acIndexHas(5));
  EXPECT_FALSE(set.acIndexHas(10));

  OutAcIndexSet same;
  for (const U32 index : {9, 7, 3}) same.acIndexIs(index, true);
  EXPECT_EQ(set, same);
  // The flag stored with an index counts in comparisons, not just the index.
  same.acIndexIs(3, false);
  EXPECT_NE(set, same);
  same.acIndexDelAll();
  // An empty set converts to false.
  EXPECT_FALSE(same);
}

TEST(OutAcIndex, ConvertsToAndFromItsLocalOutlif) {
  using Vorn::fapTypeJericho;
  // On Jericho the outlif is the index plus 8192, so 5 gives 8197; on Jericho2 the two are equal.
  EXPECT_EQ(OutAcIndex(5).localOutlif(fapTypeJericho), 8197);
  EXPECT_EQ(OutAcIndex(5).localOutlif(Vorn::fapTypeJericho2), 5);
  EXPECT_EQ(OutAcIndex().localOutlif(fapTypeJericho), Vorn::Outlif::null());
  EXPECT_EQ(localOutlifToOutAcIndex(8192, fapTypeJericho), 0);
  EXPECT_TRUE(OutAcIndex(0).isAc0());
  EXPECT_FALSE(OutAcIndex(8191).isAc0());
  // Two indices share one entry: 8191 = 2 * 4095 + 1, the second AC of entry 4095.
  EXPECT_EQ(OutAcIndex(8191).eedbEntry(), 4095);
  // Adding 8192 wraps past 32 bits to 0x1ffe, and the check catches it because the sum is smaller
  // than the index.
  EXPECT_DEATH(OutAcIndex(0xfffffffe).localOutlif(fapTypeJericho), "outlif >= value");
  // 8191 is one below the first managed outlif and would give a negative index.
  EXPECT_DEATH(localOutlifToOutAcIndex(8191, fapTypeJericho), "out of the VornTunnel managed outAc range");
  EXPECT_DEATH(localOutlifToOutAcIndex({}, fapTypeJericho), "localOutlif is not valid");
}

TEST(TcamTypes, RoundTripThroughTheirText) {
  const Qenet::Ip6Prefix ip6Prefix("2001:db8::/32");
  const GreTcamHwEntryInfo gre(Qenet::IpAddr("10.0.0.1"), Qenet::IpAddr("10.0.0.2"), 7);
  const Ip4TcamHwEntryInfo ip4(1, 2, 47, Qenet::IpAddrWithFullMask("10.0.0.1/255.0.255.0"), {});
  const Ip6TcamHwEntryInfo ip6(ip6Prefix, 1, 2, 3, 4);
  TcamHwShadowEntry entry(true, TcamEntryType::tcamEntryTypeGreTunnel);
  entry.greInfoIs(gre);
  expectRoundTrips(AradTcamKey(ip6Prefix),
                   AradV4TcamKey(Qenet::Prefix("10.0.0.0/8"), Tunnel::Decap::TunnelType{3}),
                   AradTcamIndex(0xfffe), gre, ip4, ip6, entry,
                   TcamActionInfo(9, TunnelTerminationVxlanTunnelType::v6VxlanTunnelNone),
                   Ip6VrfSelectionTcamHwEntryInfo(1, 2, 3, 4, Qenet::Ip6AddrWithMask("2001:db8::1/64"), {}),
                   Ip6VrfSelectionActionInfo(1, 2));
  // stringValue() is separate from the text that round-trips above, so it cannot be used to
  // rebuild a key.
  EXPECT_EQ(AradTcamKey(ip6Prefix).stringValue(), "Not implemented");
  EXPECT_THROW(gre.hash(), Zel::UnhashableError);
  // 65536 is well-formed text but one more than 16 bits hold, hence a range error and not a parse
  // error.
  EXPECT_THROW(
      Ip6VrfSelectionActionInfo("Hardware::VornTunnel::Ip6VrfSelectionActionInfo(teVrf=65536, lemVrf=0)"),
      Zel::RangeError);
}

// The agent keys its collections by some of these and sorts by others; the rest are neither.
TEST(TcamTypes, HashAndOrderOnlyWhereTheyServeAsKeys) {
  // Ordering and hashing are independent: Ip6VrfSelectionTcamHwEntryInfo is ordered but has no
  // hash, and AradTcamKey is the reverse.
  static_assert(std::three_way_comparable<AradV4TcamKey> && std::three_way_comparable<AradTcamIndex> &&
                std::three_way_comparable<Ip4TcamHwEntryInfo> &&
                std::three_way_comparable<Ip6VrfSelectionTcamHwEntryInfo>);
  static_assert(!std::three_way_comparable<AradTcamKey> && !std::three_way_comparable<GreTcamHwEntryInfo> &&
                !std::three_way_comparable<Ip6TcamHwEntryInfo> &&
                !std::three_way_comparable<TcamHwShadowEntry> && !std::three_way_comparable<TcamActionInfo> &&
                !std::three_way_comparable<Ip6VrfSelectionActionInfo> &&
                !std::three_way_comparable<Ipv6AdditionalHeader>);
  const auto hashes = [](const auto& value) {
    try {
      value.hash();
      return true;
    } catch (const Zel::UnhashableError&) {
      return false;
    }
  };
  EXPECT_TRUE(hashes(AradTcamKey()) && hashes(AradV4TcamKey()) && hashes(Ip4TcamHwEntryInfo()));
  for (const bool hashable :
       {hashes(Ip6VrfSelectionTcamHwEntryInfo()), hashes(GreTcamHwEntryInfo()), hashes(Ip6TcamHwEntryInfo()),
        hashes(TcamHwShadowEntry()), hashes(TcamActionInfo()), hashes(Ip6VrfSelectionActionInfo()),
        hashes(Ipv6AdditionalHeader())}) {
    EXPECT_FALSE(hashable);
  }
}

TEST(Ipv6AdditionalHeader, ConvertsToFiveBitCodesAndBack) {
  using Header = Ipv6AdditionalHeader;
  const auto revision = Vorn::FapRevision::fapRevJericho2B1();
  for (const Header::Item item : {Header::headerNone, Header::headerUdp, Header::headerVxlan}) {
    EXPECT_LT(Header::hwValue(revision, item), 32);
    EXPECT_EQ(Header::fromHwValue(revision, Header::hwValue(revision, item)), item);
  }
  // A hardware field left at zero therefore reads as no additional header.
  EXPECT_EQ(Header::fromHwValue(revision, 0), Header::headerNone);
  EXPECT_DEATH(Header::hwValue(revision, Header::Item{3}), "unhandled Ipv6AdditionalHeader 3");
  // 31 fits in five bits but has no matching header, so the reverse conversion stops instead of
  // returning a default.
  EXPECT_DEATH(Header::fromHwValue(revision, 31), "unhandled pp enum 0");
}

}  // namespace
}  // namespace Hardware::VornTunnel
