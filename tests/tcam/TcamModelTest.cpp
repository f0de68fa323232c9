/*
 * Checks the bank status and the tunnel destination keys and directories on their own, with no
 * agent or chip, partly through calls by name as a host makes them.
 */
#include <gmock/gmock.h>

#include "base/zel/Reflection.h"
#include "tcam/TcamHwStatus.h"

namespace {

using namespace Hardware::VornTunnel;
using enum TcamEntryType;
using enum VornTcam::Database;

TEST(TcamHwStatus, RecordsADatabaseForEachOfTheTwelveBanksOfAMap) {
  const auto status = aradTcamHwStatusFactory("banks");
  status->setBankDb(0x1805, ip4TunnelTermination);
  // Of 0x1805, bits 0, 2 and 11 count and bit 12 is past the last bank. This call replaces bank
  // 2's database and the next clears bank 0, leaving banks 2 and 11.
  Zel::Any(status).call("setBankDb", {0x0004, 137});
  status->clearBankDb(0x0003);
  EXPECT_EQ(status->bankDb().size(), 2);
  EXPECT_EQ(status->bankDb(2), ip6TunnelTermination);
  EXPECT_EQ(status->bankDb(11), ip4TunnelTermination);
  EXPECT_EQ(status->inuseTcamBankMap(), 0);
}

TEST(TunnelDipModel, ADerivedKeyCountsItsBasesFieldsFirst) {
  const Ip6TunnelDipEntryWithType plain(Qenet::Ip6Prefix("2001:db8::/32"), 7, tcamEntryTypeSrv6Endpoint);
  Ip6TunnelDipEntryWithType hollo(plain.ip6Prefix(), 7, tcamEntryTypeIp6VxlanTunnel);
  EXPECT_LT(hollo, plain);
  EXPECT_NE(hollo.hash(), plain.hash());
  hollo.v6VxlanHolloIs(true);
  // The flag outweighs the entry type, which had put this key first until now.
  EXPECT_LT(plain, hollo);
  EXPECT_EQ(Ip6TunnelDipEntryWithType(hollo.stringValue()), hollo);
}

TEST(TunnelDipModel, AHostFillsADirectoryByName) {
  const Zel::Any dir = Zel::construct("Hardware::VornTunnel::Ip6TunnelDipStatusDir", {});
  const auto status = ip6TunnelDipStatusFactory(tcamEntryTypeIp6VxlanTunnel);
  dir.call("dipStatusIs", {status});
  EXPECT_TRUE(dir.get("dipStatus", {"tcamEntryTypeIp6DecapGroup"}).isNull());
  EXPECT_THROW(dir.call("dipStatusIs", {nullptr}), Zel::Error);

  const Ip6TunnelDipEntry entry(Qenet::Ip6Prefix("2001:db8::/32"), 7);
  dir.get("dipStatus", {"tcamEntryTypeIp6VxlanTunnel"}).set("dipEntryStatus", {entry.stringValue(), 5000});
  // The entry set through the directory is found here, so both share one status object; deleting
  // it again answers 0xffffffff.
  EXPECT_EQ(status->dipEntryStatusDel(entry), 5000);
  EXPECT_EQ(status->dipEntryStatusDel(entry), 0xffffffff);
}

}  // namespace
