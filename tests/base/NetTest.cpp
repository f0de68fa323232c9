/*
 * Checks the text and number forms of interface names, IP addresses, prefixes and VLAN
 * encapsulations against each other. Values are built from text or numbers, then compared with
 * literal results, so the expected strings and hex constants pin the formats down. Malformed text
 * has to raise ParseError, while a number out of range raises RangeError. The tests share no state
 * and can run in any order.
 */
#include <gmock/gmock.h>

#include "base/net/Encap.h"
#include "base/net/IpAddr.h"

namespace {

using namespace Qenet;

TEST(IntfId, NamesRoundTripInAscendingOrder) {
  const char* names[] = {"",
                         "Ethernet2",
                         "Ethernet2.0",
                         "Ethernet2.65534",
                         "Ethernet2/0",
                         "Ethernet2/1/1022.7",
                         "Ethernet10",
                         "Port-Channel5",
                         "Port-Channel5.1",
                         "Vlan1",
                         "Vlan4094",
                         "Pseudowire1048574",
                         "CpuTm0",
                         "Tunnel3",
                         "Vxlan1"};
  // Each name is compared with the one before it, so a new name must go in at its sorted place.
  // Numbers count by value, which puts Ethernet2 before Ethernet10, and a name without a
  // sub-interface comes before the same name with .0.
  for (size_t i = 0; i < std::size(names); ++i) {
    EXPECT_EQ(IntfId(names[i]).stringValue(), names[i]);
    EXPECT_TRUE(i == 0 || IntfId(names[i - 1]) < IntfId(names[i])) << names[i];
  }
}

TEST(IntfId, KeepsItsStoredValue) {
  EXPECT_EQ(IntfId("").value(), 0u);
  // Each number is stored plus one, so that zero can mean absent: 20 becomes 0x15 in the low 16
  // bits, and 2, 1 and 3 become 3, 2 and 4 in the 10-bit steps above. This is why 1022 and 65534
  // are the highest numbers accepted in those places.
  EXPECT_EQ(IntfId("Ethernet3/1/2.20").value(), 0x0100004008030015u);
  EXPECT_EQ(IntfId::fromValue(0x0500001000000000).stringValue(), "CpuTm0");
  EXPECT_EQ(IntfId::fromValue(0xff00000000000001).stringValue(), "Invalid0xff00000000000001");
}

TEST(IntfId, RefusesMalformedNames) {
  // Ethernet4294967297 is 2^32 + 1, which would pass for Ethernet1 if the parser let 32 bits wrap.
  for (const char* name :
       {"Ethernet", "Eth1", "7", "Ethernet01", "Ethernet1/", "Ethernet1//2", "Ethernet1/1023",
        "Ethernet1/2/3/4", "Ethernet1.2.3", "Ethernet1.65535", "Ethernet1 ", "Ethernet4294967297",
        "Port-Channel1/2", "Vlan0", "Vlan4095", "Vlan1.1"}) {
    EXPECT_THROW(IntfId{name}, Zel::ParseError) << name;
  }
}

TEST(IntfId, ViewsTellTheKindsApart) {
  const struct {
    const char* name;
    bool vlan, subIntf, portChannel, pseudowire;
  } cases[] = {{"", 0, 0, 0, 0},
               {"Ethernet1", 0, 0, 0, 0},
               {"Ethernet1.0", 0, 1, 0, 0},
               {"Port-Channel1", 0, 0, 1, 0},
               {"Port-Channel1.5", 0, 1, 1, 0},
               {"Vlan7", 1, 0, 0, 0},
               {"Pseudowire1", 0, 0, 0, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(VlanIntfId::isVlanIntfId(IntfId(c.name)), c.vlan);
    EXPECT_EQ(SubIntfId::isSubIntfId(IntfId(c.name)), c.subIntf);
    EXPECT_EQ(PortChannelIntfId::isPortChannelIntfId(IntfId(c.name)), c.portChannel);
    EXPECT_EQ(PseudowireIntfId::isPwServiceIntfId(IntfId(c.name)), c.pseudowire);
  }
  // Only the sub-interface number is dropped; the /1 stays.
  EXPECT_EQ(SubIntfId::parentIntfId(IntfId("Ethernet3/1.9")), IntfId("Ethernet3/1"));
  EXPECT_EQ(VlanIntfId::vlanIdToIntfId(4094), IntfId("Vlan4094"));
  EXPECT_EQ(VlanIntfId::vlanId(IntfId("Vlan12")).value(), 12);
}

TEST(IpAddr, TheFirstByteIsTheMostSignificant) {
  EXPECT_EQ(IpAddr("10.0.0.1").value(), 0x0a000001u);
  EXPECT_EQ(IpAddr(0xc0a80102).stringValue(), "192.168.1.2");
  // The two numbers are the high and the low 64 bits: the last groups, ff00 and 1, make
  // 0xff000001.
  EXPECT_EQ(Ip6Addr("2001:db8::ff00:1"), Ip6Addr(0x20010db800000000, 0xff000001));
  EXPECT_EQ(Ip6Addr(0x20010db800000000, 1).stringValue(), "2001:db8::1");
  EXPECT_EQ(IpAddrWithFullMask("10.0.0.1/255.0.255.0").mask(), 0xff00ff00u);
  EXPECT_EQ(Zel::toText(IpAddrWithFullMask(IpAddr(0x0a000001), 0xffff0000)), "10.0.0.1/255.255.0.0");
}

TEST(IpAddr, OnlyPrefixesClearTheHostBits) {
  // Nine bits keep the first byte and the top bit of the second, so 255 becomes 128.
  EXPECT_EQ(Zel::toText(Prefix("10.255.2.3/9")), "10.128.0.0/9");
  EXPECT_EQ(Zel::toText(Prefix("10.1.2.3/32")), "10.1.2.3/32");
  EXPECT_EQ(Prefix("10.1.2.3/0"), Prefix());
  EXPECT_EQ(Zel::toText(Ip6AddrWithMask("2001:db8::1/32")), "2001:db8::1/32");
  EXPECT_EQ(Zel::toText(Ip6Prefix("2001:db8::1/32")), "2001:db8::/32");
  for (U32 len = 0; len <= 128; ++len) {
    // An address of all ones keeps exactly len leading ones once its host bits are cleared, so the
    // length can be read back from the address alone.
    EXPECT_EQ(ip6AddrToPrefixLen(Ip6Prefix(Ip6Addr(~0ul, ~0ul), len).address()), len);
  }
}

TEST(IpAddr, RefusesMalformedTextAndLongMasks) {
  using namespace std::string_view_literals;
  // The sv suffix keeps the text after the embedded null; a plain C string would end there and be
  // refused merely for its missing length.
  for (const auto text : {"10.0.0.0"sv, "10.0.0/8"sv, "10.0.0.256/8"sv, "10.0.0.0/"sv, "10.0.0.0/33"sv,
                          "10.0.0.0/8x"sv, "::/0"sv, "10.0.0.0\0x/8"sv}) {
    EXPECT_THROW(Prefix{text}, Zel::ParseError) << text;
  }
  EXPECT_THROW(Ip6Prefix("::/129"), Zel::ParseError);
  // 256 would become 0, a valid length, if it were cut to a byte before the check.
  EXPECT_THROW(Ip6Prefix(Ip6Addr(), 256), Zel::RangeError);
}

TEST(Encap, HasDefaultTagsAndRoundTrips) {
  // Only the outer tag is given, so the inner one in the text below shows the defaults. The text
  // prints tpid in decimal: 0x88a8 is 34984.
  const Gondi::IntfEncap encap(IntfId("Ethernet1"), Gondi::VlanTagEncap(Gondi::VlanTag(4097, 0x88a8)));
  const char* text =
      "Gondi::IntfEncap(intfId='Ethernet1', encap=Gondi::VlanTagEncap("
      "outerTag=Gondi::VlanTag(vid=4097, tpid=34984, flags=0), "
      "innerTag=Gondi::VlanTag(vid=4095, tpid=33024, flags=0)))";
  EXPECT_EQ(encap.stringValue(), text);
  EXPECT_EQ(Gondi::IntfEncap(text), encap);
  // 4097, used above, is the highest vid accepted, so 4098 is the first to be refused.
  EXPECT_THAT([] { Gondi::VlanTag(4098); },
              testing::ThrowsMessage<Zel::RangeError>("Gondi::VlanTag::vid < 0 or > 4097 not allowed"));
}

}  // namespace
