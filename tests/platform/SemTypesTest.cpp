#include <gmock/gmock.h>

#include "accessors/IsemMgmtReq.h"
#include "platform/agent/SemEntry.h"
#include "platform/agent/SemKeyViews.h"
#include "platform/chip/FapRevProperties.h"

namespace Hardware::VornTunnel {
namespace {

using namespace Vorn;
using enum SemKeyType;
using enum VornMdb::PhysicalTableId;

TEST(SemTypes, KeysAndPayloadsAreStoredLeastSignificantByteFirst) {
  const SemKey key(isemTunnelP2P, 0x0807060504030201, 0x0b0a09);
  const SemKeyStruct keyBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  EXPECT_EQ(key.bytes(), keyBytes);
  EXPECT_EQ(SemKey(isemTunnelP2P, keyBytes), key);

  const SemPayload payload(0x0807060504030201, 0x0c0b0a09);
  const SemPayloadStruct payloadBytes{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  EXPECT_EQ(payload.bytes(), payloadBytes);
  EXPECT_EQ(SemPayload(payloadBytes), payload);

  const SemEntry entry(SemCmdType::semAdd, key, payload);
  EXPECT_EQ(SemEntry(entry.stringValue()), entry);
}

TEST(SemTypes, EachKeyTakesARequestVariantThatHasItsFields) {
  const struct {
    SemKey key;
    std::vector<Field> fields;
  } cases[] = {
      {SemKey(isemTunnel), {Field::ipv4TunnelType, Field::ipv4Dip, Field::zeroPadding}},
      {SemKey(isemTunnelManaged), {Field::ipv4TunnelType, Field::ipv4Dip, Field::zeroPadding}},
      {SemKey(isemInAc, 0 << 9), {Field::vlanDomain, Field::zeroPadding}},
      {SemKey(isemInAc, 1 << 9), {Field::sVid, Field::sweepBit}},
      {SemKey(isemInAc, 2 << 9), {Field::sVid, Field::sweepBit}},
      {SemKey(isemInAc, 3 << 9), {Field::sVid, Field::cVid}},
      {SemKey(isemTunnelP2P), {Field::ipv4TunnelType, Field::ipv4Sip}},
      {SemKey(isemMplsLabel), {Field::mplsLabel}},
      {SemKey(isemPimBidir), {Field::ipv4Group}},
      {SemKey(isemVxlanVtep), {Field::ipv4Sip, Field::inLif}},
      {SemKey(isemVxlanVni), {Field::vni, Field::inLif}},
      {SemKey(isemInnerEth), {Field::vlanDomain, Field::zeroPadding}},
      {SemKey(isemVxlanVtep6Msb), {Field::ipv6, Field::ipv6AddressMsbsId}},
      {SemKey(isemVxlanVtep6Lsb), {Field::ipv6, Field::ipv6MpTunnelIdx}},
      {SemKey(isemVxlanMcastSgi), {Field::vidOuterVlan}},
      {SemKey(isemInnerEthVlan), {Field::vid, Field::globInLif}},
      {SemKey(isemIpsecTunnelId), {Field::svtagTxsci}},
      {SemKey(isemVxlanUdpEsp), {Field::svtagTxsci}},
      {SemKey(isemVplsGlobInLifVid), {Field::vid, Field::globInLif}},
      {SemKey(isemVxlanVni2Vrf), {Field::vni, Field::fodoVrf}},
      {SemKey(isemUsidEm16), {Field::ipv6Address16}},
  };
  const auto expectRequest = [](const SemKey& key, auto table, U32 tableBase,
                                const std::vector<Field>& fields) {
    const IsemMgmtReq::WithStorage request(ChipType::bcm88690B0, key.asicUtilsVariant(majorBcm88690, table));
    for (Field field : fields) {
      EXPECT_TRUE(request.isFieldValid(fieldId(field))) << key << accessorName(field);
    }
    U32 address, accType, dstBlk;
    ASSERT_TRUE(request.getSchanAddress(address, accType, dstBlk, 0, 0, 0));
    EXPECT_EQ(address, tableBase) << key;
  };
  for (const auto& [key, fields] : cases) {
    EXPECT_EQ(key.asicUtilsVariant(majorBcm88680, key.physicalTableId()), 0);
    if (key.physicalTableId() == physicalTableIsem1) {
      expectRequest(key, physicalTableIsem1, 0x5000, fields);
    } else {
      expectRequest(key, physicalTableIsem2, 0x11000, fields);
      expectRequest(key, physicalTableIsem3, 0x17000, fields);
    }
  }
  for (auto [type, variant] :
       {std::pair{esemVsiVd, 0}, {esemCvidVdFodo, 1}, {esemGlobInLifVd, 3}, {esemLocalOutlif, 6}}) {
    EXPECT_EQ(SemKey(type).asicUtilsVariant(majorBcm88850, physicalTableEsem), variant);
  }
}

TEST(SemTypes, FirstGenerationKeysFitTheirFieldAndKeepTypesApart) {
  constexpr auto chipType = ChipType::bcm88375B0;
  EXPECT_EQ(SemKey(isemTunnel, 0x00c000a000001).hwKey(chipType), 0x00c000a000001);
  EXPECT_EQ(SemKey(esemVsiVd, 0x1234567890).hwKey(chipType), 0x1234567890);
  EXPECT_EQ(SemKey(isemMplsLabel, 0x21).hwKey(chipType), 0x2600000000021);
  EXPECT_EQ(SemKey(isemVxlanVtep, 0x21).hwKey(chipType), 0x2c00000000021);
  EXPECT_EQ(SemKey(isemTunnelP2P, 0x0000300000000005, 1).hwKey(chipType), 0x2500000100006);

  // Outer TPID index 1 at bit 35; inner index 3 moves from bit 38 to bit 37.
  ISemKeyInAc inAc(SemKey(isemInAc, 0xc812345678));
  EXPECT_EQ(inAc.hwKey(chipType), 0x2406812345678);
  inAc.outerTpidIndexIs(4);
  EXPECT_DEATH(inAc.hwKey(chipType), "names a TPID");
}

TEST(SemTypes, AResultIsTheInLifsRowOnTheChipOrAPlainNumber) {
  const auto properties = fapRevPropertiesFactory();
  SemPayloadBasic basic;
  basic.lifIndexIs({3, 2});
  EXPECT_EQ(basic.data(), 0x100031);
  EXPECT_EQ(SemKey(isemInAc).hwPayload(basic, fapTypeJericho2, majorBcm88690, properties), 0x10003);
  EXPECT_EQ(SemKey(isemInAc).hwPayload(basic, fapTypeJericho, majorBcm88470, properties), 0x8005);
  EXPECT_EQ(SemKey(isemPimBidir).hwPayload(basic, fapTypeJericho, majorBcm88470, properties), 0x10003);
  EXPECT_DEATH(basic.lifIndexIs({}), "does not fit");

  ISemPayloadFecAndLif vtep;
  vtep.lifIndexIs({30, 1});
  vtep.fecIs(77);
  EXPECT_EQ(SemKey(isemVxlanVtep).hwPayload(vtep, fapTypeJericho, majorBcm88680, properties), 77);
  EXPECT_EQ(SemKey(isemVxlanVtep).hwPayload(vtep, fapTypeJericho, majorBcm88690, properties), 0x801e);
}

TEST(SemTypes, OnlyAVniKeyNamesACore) {
  EXPECT_EQ(SemKey(isemVxlanVni, 0x100000005).localCoreId(), 1);
  EXPECT_EQ(SemKey(isemTunnelManaged, 0x100000005).localCoreId(), 0);
}

}  // namespace
}  // namespace Hardware::VornTunnel
