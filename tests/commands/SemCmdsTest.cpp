/*
 * Checks the commands that add, delete and bulk-load ISEM and ESEM entries, down to single request
 * fields. The fixture holds one status and one properties object, on which its isem() and esem()
 * helpers draw. Sent fills a command for a given chip and core, and requestWith builds the
 * expected words from a field list through the accessor classes, so that the two can be compared
 * whole. Further tests cover FAP mask types, a toggle, traces, failures and twin commands, and the
 * last ones the key and payload helpers.
 */
#include <gmock/gmock.h>

#include <fstream>

#include "accessors/EsemMgmtReq.h"
#include "accessors/IsemMgmtReq.h"
#include "base/zel/Output.h"
#include "base/zel/Trace.h"
#include "commands/AradESemWriteCmd.h"
#include "commands/AradISemWriteCmd.h"
#include "commands/AradSemBulkCmd.h"
#include "commands/SemUtils.h"
#include "sim/TemporaryDirectory.h"
#include "tests/commands/Switch.h"
#include "types/InLifCapacity.h"

namespace Hardware::VornTunnel {
namespace {

using Quillix::Fapmask;
using Quillix::SchanCmdletBuf;
using testing::ElementsAre;
using testing::IsEmpty;
using VornMdb::PhysicalTableId;
using enum ChipType;
using enum Field;
using enum SemCmdType;
using enum SemKeyType;
using enum PhysicalTableId;

using Fields = std::vector<std::pair<Field, U64>>;
using Words = std::vector<U32>;

Fields operator+(Fields first, const Fields& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// A request in which nothing but these fields and its variant's constants is set.
template <class Request>
Words requestWith(ChipType chip, U8 variant, const Fields& fields) {
  // The vector starts as zeros, which is why a field missing from the list is expected to be 0 in
  // the message. The accessor works on this memory in place, and its size is given in bytes, not
  // words.
  Words words(Request::width(chip, variant));
  Request request(chip, reinterpret_cast<U8*>(words.data()), words.size() * sizeof(U32), false, variant);
  for (const auto& [field, value] : fields) {
    if (field != ipv6) {
      request.setField64(fieldId(field), value);
    } else if constexpr (std::is_same_v<Request, IsemMgmtReq>) {
      // An IPv6 value goes in as 32-bit words, low half first: 0xe5b7d1a3f69c8b5d becomes
      // {0xf69c8b5d, 0xe5b7d1a3}. Only IsemMgmtReq gets here; for EsemMgmtReq an ipv6 field sets
      // nothing.
      request.ipv6Is({{static_cast<U32>(value), static_cast<U32>(value >> 32)}});
    }
  }
  return words;
}

// A command's message, filled over a slot that held something else.
struct Sent : SchanCmdletBuf {
  Sent(const Ptr<const Vorn::VornSchanCmdlet>& cmd, ChipType chip, U8 core = 0)
      : count(cmd->vorn_dwc_write(Vorn::FapRevision::of(chip))) {
    // The pattern must go in before the fill: a word that the command ought to write but leaves
    // alone then shows up as 0xdeadbeef, where a zero could pass unnoticed.
    std::ranges::fill(words, 0xdeadbeef);
    cmd->fillSchanCmdlet(this, Vorn::FapRevision::of(chip), core);
  }
  // Stops at count, so words past the command's own length take no part in a comparison. The
  // second-generation request starts at word 7, the register form at word 2.
  Words from(U32 first) const { return {words + first, words + count}; }
  U32 opcode() const { return Zel::valueOf(header().opcode); }

  U32 count;
};

std::vector<U32> maskTypes(const Ptr<const Vorn::VornSchanCmdlet>& cmd) {
  return CommandTest::numbersOf(cmd->fapMaskTypesList());
}

class SemCmds : public testing::Test {
 protected:
  void add(ChipType chip) { status->fapIs(status->maxFaps(), Vorn::FapRevision::of(chip)); }

  Ptr<AradISemWriteCmd> isem(const SemKey& key, SemCmdType cmdType = semAdd, PhysicalTableId table = {}) {
    return aradISemWriteCmdFactory({1}, status, table == physicalTableNone ? key.physicalTableId() : table,
                                   keyToSemTableType(key), {cmdType, key, basic}, true, properties);
  }
  Ptr<AradESemWriteCmd> esem(const SemKey& key, const SemPayload& result, SemCmdType cmdType = semAdd) {
    return aradESemWriteCmdFactory({1}, status, physicalTableEsem, {cmdType, key, result});
  }

  // The lowest hex digit is the payload type, 1 for basic, and the value sits above it.
  const SemPayload basic{0x1231};  // the number 0x123
  const Ptr<Vorn::Status> status = Vorn::statusFactory();
  const Ptr<FapRevProperties> properties = fapRevPropertiesFactory();
};

// A basic result lands in a field chosen by the key type. isemPimBidir keeps just the low byte, so
// 0x123 becomes 0x23. isemVxlanVni2Vrf adds constants that stay in a delete, where the result is 0
// and fodoVrf is still 0x30000.
Fields isemResult(SemKeyType keyType, U32 result) {
  switch (keyType) {
    case isemPimBidir: return {{rpaid, result & 0xff}};
    case isemVxlanVtep6Msb: return {{ipv6AddressMsbsId, result}};
    case isemVxlanVni2Vrf: return {{fodoVrf, 0x30000 | result}, {fodoPdResultType, 1}};
    default: return {{inLif, result}};
  }
}

TEST_F(SemCmds, IsemRequestOfEveryKeyType) {
  struct Case {
    SemKey key;
    U8 variant;
    Fields fields;
  };
  // Each key is spread over fields by bit position. For isemInAc, bits 0 to 8 are the VLAN domain
  // and bits 9 and 10 the tag format: keys ending in 95d, b5d, d5d and f5d all give domain 0x15d,
  // with formats 0, 1, 2 and 3 and variants 11, 0, 0 and 14. In the tagged formats sVid is the
  // twelve bits from bit 11, 0x391 here.
  const Case cases[] = {
      {SemKey(isemTunnel, 0xb7d1a3f69c8b5d), 3, {{ipv4TunnelType, 0x4}, {ipv4Dip, 0xf69c8b5d}}},
      {SemKey(isemTunnelManaged, 0xb7d1a3f69c8b5d), 3, {{ipv4TunnelType, 0x3}, {ipv4Dip, 0xf69c8b5d}}},
      {SemKey(isemInAc, 0xd1a3f69c895d), 11, {{vlanDomain, 0x15d}}},
      {SemKey(isemInAc, 0xd1a3f69c8b5d), 0, {{vlanDomain, 0x15d}, {sVid, 0x391}, {tpidIndexOuterVlan, 0x4}}},
      {SemKey(isemInAc, 0xd1a3f69c8d5d), 0, {{vlanDomain, 0x15d}, {sVid, 0x391}, {tpidIndexOuterVlan, 0x4}}},
      {SemKey(isemInAc, 0xd1a3f69c8f5d),
       14,
       {{vlanDomain, 0x15d},
        {sVid, 0x391},
        {cVid, 0x7ed},
        {tpidIndexOuterVlan, 0x4},
        {tpidIndexInnerVlan, 0x6}}},
      {SemKey(isemTunnelP2P, 0xe5b7d1a3f69c8b5d, 0x6f4c28),
       12,
       {{ipv4TunnelType, 0x8}, {vrf, 0xf4c2}, {ipv4Sip, 0xf69c8b5d}, {ipv4Dip, 0xe5b7d1a3}}},
      {SemKey(isemMplsLabel, 0xb7d1a3f69c8b5d), 1, {{mplsLabel, 0xe45ae}, {mplsBos, 0x1}}},
      {SemKey(isemPimBidir, 0xa3f69c8b5d), 29, {{ipv4Group, 0x69c8b5d}, {vrf, 0xa3f}}},
      {SemKey(isemVxlanVtep, 0xd1a3f69c8b5d), 7, {{ipv4Sip, 0xf69c8b5d}}},
      {SemKey(isemVxlanVni, 0x9c8b5d), 5, {{vni, 0x9c8b5d}}},
      {SemKey(isemInnerEth, 0x9c8b5d), 9, {{vlanDomain, 0x15d}}},
      {SemKey(isemVxlanVtep6Msb, 0xe5b7d1a3f69c8b5d), 15, {{ipv6, 0xe5b7d1a3f69c8b5d}}},
      {SemKey(isemVxlanVtep6Lsb, 0xe5b7d1a3f69c8b5d, 0x6f4c28),
       17,
       {{ipv6, 0xd1a3f69c8b5d}, {ipv6AddressMsbsId, 0xe5b7}, {ipv6MpTunnelIdx, 0xf4c28}}},
      {SemKey(isemVxlanMcastSgi, 0xe5b7d1a3f69c8b5d, 0x4c28),
       19,
       {{ipv4Sip, 0xf69c8b5d}, {ipv4Dip, 0xe5b7d1a3}, {vidOuterVlan, 0xc28}}},
      {SemKey(isemInnerEthVlan, 0xa3f69c8b5d), 21, {{vid, 0xb5d}, {globInLif, 0x3f69c8}}},
      {SemKey(isemIpsecTunnelId, 0x8b5d), 23, {{svtagTxsci, 0x35d}}},
      {SemKey(isemVxlanUdpEsp, 0x8b5d), 23, {{svtagTxsci, 0x35d}}},
      {SemKey(isemVplsGlobInLifVid, 0xb7d1a3f69c8b5d), 21, {{globInLif, 0x1c8b5d}, {vid, 0xfda}}},
      {SemKey(isemVxlanVni2Vrf, 0x9c8b5d), 25, {{vni, 0x9c8b5d}}},
      {SemKey(isemUsidEm16, 0xa3f69c8b5d), 27, {{ipv6MpTunnelIdx, 0xc8b5d}, {ipv6Address16, 0x3f69}}},
  };
  add(bcm88690B0);
  for (const auto& [key, variant, fields] : cases) {
    SCOPED_TRACE(Zel::toText(key));
    for (const ChipType chip : {bcm88690B0, bcm88480A0}) {
      EXPECT_EQ(Sent(isem(key), chip).from(7),
                requestWith<IsemMgmtReq>(chip, variant,
                                         fields + isemResult(key.keyType(), 0x123) + Fields{{command, 1}}));
      // A delete has the same key fields and variant as its add, but command stays 0 and the
      // payload 0x123 does not get into the message.
      EXPECT_EQ(Sent(isem(key, semDelete), chip).from(7),
                requestWith<IsemMgmtReq>(chip, variant, fields + isemResult(key.keyType(), 0)));
    }
  }

  Sent wide(isem(SemKey(isemVxlanVtep6Msb, 1, 0xabcdef)), bcm88690B0);
  // The second key word adds only its low 16 bits, 0xcdef of 0xabcdef, and they land in the third
  // 32-bit word.
  EXPECT_EQ(IsemMgmtReq(bcm88690B0, wide.data(7), 24, true, 15).ipv6(), (Raw128{{1, 0, 0xcdef}}));
}

TEST_F(SemCmds, IsemRequestKeepsTheAddressOfVariant0) {
  add(bcm88690B0);
  const Sent sent(isem(SemKey(isemMplsLabel, 0x21), semDelete, physicalTableIsem3), bcm88690B0);
  EXPECT_EQ(sent.opcode(), 53u);
  EXPECT_EQ(sent.header().dataLen, 24u);
  EXPECT_EQ(sent.count, 13u);
  EXPECT_THAT(Words(sent.words + 1, sent.words + 7), ElementsAre(0x5000, 0, 0, 0, 0, 0));
  EXPECT_EQ(sent.from(7), requestWith<IsemMgmtReq>(bcm88690B0, 2, {{mplsLabel, 0x10}, {mplsBos, 1}}));
  // A request clears the whole slot, beyond its own words.
  EXPECT_THAT(Words(sent.words + sent.count, std::end(sent.words)), testing::Each(0u));
  const Sent egress(esem(SemKey(esemVsiVd, 0x456), basic, semDelete), bcm88690B0);
  EXPECT_THAT(Words(egress.words + egress.count, std::end(egress.words)), testing::Each(0u));
}

// In the first generation's layout in-LIF 0x2345 of bank 2 lies in row 0x34e8 of that bank on every chip. The
// layout is the one that the start set, whatever FAPs have joined since, and however many capacities exist.
TEST_F(SemCmds, AnInLifResultFollowsTheInLifLayout) {
  const SemEntry entry(semAdd, SemKey(isemMplsLabel), SemPayload(0x123451));
  const auto inLifOf = [&](ChipType first, ChipType second) {
    const auto chips = Vorn::statusFactory();
    chips->fapIs(0, Vorn::FapRevision::of(first));
    // The layout has to be fixed between the two chips. Set later, it would count both of them,
    // and the order of joining would no longer matter to the two cases below.
    chips->layoutIs(chips->layoutOfFapsPresent());
    chips->fapIs(1, Vorn::FapRevision::of(second));
    const auto capacity = inLifCapacityFactory(chips, nullptr, true, 16);
    Sent sent(aradISemWriteCmdFactory({1}, chips, physicalTableIsem2, SemTableType::isemA, entry, false,
                                      properties),
              bcm88690B0);
    return IsemMgmtReq(bcm88690B0, sent.data(7), 24, true, 1).inLif();
  };
  // 0x12345 is in-LIF 0x2345 with bank 2 in the bits above. 0x2345 is 9029, and one and a half
  // times that, rounded up, is 13544 or 0x34e8, which gives 0x134e8. The second case keeps the
  // number unchanged.
  EXPECT_EQ(inLifOf(bcm88375A0, bcm88690B0), 0x134e8u);
  EXPECT_EQ(inLifOf(bcm88690B0, bcm88375A0), 0x12345u);
}

TEST_F(SemCmds, FirstGenerationWritesTheManagementRegisters) {
  add(bcm88680A0);
  const SemKey tunnel(isemTunnel, 0x0a000001);
  const Sent added(isem(tunnel), bcm88375A0);
  EXPECT_EQ(added.opcode(), 58u);
  EXPECT_EQ(added.header().dataLen, 0u);
  EXPECT_EQ(added.address(), 0u);
  EXPECT_EQ(added.from(2), requestWith<IsemMgmtReq>(
                               bcm88375A0, 0, {{isemType, 1}, {isemKey, 0x0a000001}, {isemPayload, 0x123}}));
  EXPECT_EQ(Sent(isem(tunnel, semDelete), bcm88375A0).from(2),
            requestWith<IsemMgmtReq>(bcm88375A0, 0, {{isemKey, 0x0a000001}}));
  EXPECT_EQ(Sent(isem(SemKey(isemVxlanVni, 5)), bcm88375A0).address(), 1u);
  // Only ISEM-A is told apart.
  EXPECT_EQ(Sent(aradISemWriteCmdFactory({1}, status, physicalTableIsem2, SemTableType::esem,
                                         {semAdd, tunnel, basic}, false, properties),
                 bcm88375A0)
                .address(),
            1u);
  // For ISEM the core shows in the destination block; the ESEM loop below finds it in the address,
  // 2 for core 0 and 3 for core 1, and in the variant.
  EXPECT_NE(Sent(isem(tunnel), bcm88375A0, /*core=*/1).header().dstBlk, added.header().dstBlk);
  EXPECT_EQ(Sent(esem(SemKey(esemVsiVd, 0x456), basic, semDelete), bcm88375A0).from(2),
            requestWith<EsemMgmtReq>(bcm88375A0, 0, {{esemKey, 0x456}}));

  const auto egress = esem(SemKey(esemVsiVd, 0x456), basic);
  for (const U8 core : {0, 1}) {
    const Sent sent(egress, bcm88680A0, core);
    EXPECT_EQ(sent.opcode(), 58u);
    EXPECT_EQ(sent.address(), 2u + core);
    EXPECT_EQ(sent.from(2), requestWith<EsemMgmtReq>(
                                bcm88680A0, core, {{esemType, 1}, {esemKey, 0x456}, {esemPayload, 0x123}}));
  }
}

TEST_F(SemCmds, EsemRequestOfEveryKeyAndPayloadType) {
  struct Case {
    SemKeyType keyType;
    U8 payloadType, addVariant, deleteVariant;
    Fields key, result;
  };
  const Fields ac = {{egressLastLayer, 0x0}, {statObjectId, 0x1b7a6}, {statObjectCmd, 0x6},
                     {outLifProfile, 0x3c},  {encapQosModel, 0x3},    {remarkProfile, 0x1a},
                     {nwkQosIdx, 0x1e2},     {vlanEditProfile, 0x3d}, {actionProfile, 0x2}};
  const Fields vids = {{vlanEditVid1, 0x123}, {vlanEditVid2, 0xabc}};
  // From key 0xa3f69c8b5d: bits 0 to 11 are cVid 0xb5d, the next 18 bits fodo 0x369c8, and the
  // next 9 the VLAN domain 0x8f.
  const Fields vlanKey = {{cVid, 0xb5d}, {fodo, 0x369c8}, {vlanDomain, 0x8f}};
  // Key type and payload type together choose the variant of an add: esemCvidVdFodo uses 1, 2, 4
  // or 5. A delete carries no payload, so its variant depends on the key type alone, 1 for all
  // four.
  const Case cases[] = {
      {esemVsiVd, 2, 0, 0, {{fodo, 0x69c8}}, ac + Fields{{encapDestination, 0xabc123}}},
      {esemCvidVdFodo, 2, 1, 1, vlanKey, ac + vids},
      {esemCvidVdFodo, 3, 2, 1, vlanKey, {{tcpSynMss, 0x6f4c}, {tcpSynMssV6, 0x7e1b}}},
      {esemCvidVdFodo, 6, 4, 1, vlanKey, ac + vids},
      {esemCvidVdFodo,
       7,
       5,
       1,
       vlanKey,
       {{fwdDomainNwkName, 0x1b6f4c},
        {vlanEditProfile, 0x3e},
        {outLifProfile, 0x1},
        {statObjectCmd, 0xd},
        {statObjectId, 0x74f1}}},
      {esemGlobInLifVd, 5, 3, 3, {{globInLif, 0x8b5d}, {vlanDomain, 0x9c}}, {{dualHoming, 0xb6f4c}}},
      {esemLocalOutlif, 8, 6, 6, {{esemLocalOutLif, 0xc8b5d}}, {{encapDestination, 0x7e1b6f4c}}},
  };
  for (const Case& c : cases) {
    const SemKey key(c.keyType, 0xa3f69c8b5d);
    const SemPayload result(0xbd3c5a7e1b6f4c0 | c.payloadType, 0xabc123);
    SCOPED_TRACE(Zel::join({key, " ", result}));
    // Filled for core 1, yet the variant is the one in the case: on this chip the core does not
    // choose it, unlike in the register form of bcm88680A0.
    EXPECT_EQ(Sent(esem(key, result), bcm88850A0, /*core=*/1).from(7),
              requestWith<EsemMgmtReq>(bcm88850A0, c.addVariant, c.key + c.result + Fields{{command, 1}}));
    EXPECT_EQ(Sent(esem(key, result, semDelete), bcm88850A0).from(7),
              requestWith<EsemMgmtReq>(bcm88850A0, c.deleteVariant, c.key));
  }
}

TEST_F(SemCmds, WhichChipsACommandIsFor) {
  const auto vniOn = [&](U64 core, PhysicalTableId table) {
    return isem(SemKey(isemVxlanVni, core << 32), semAdd, table);
  };
  // By key type: the first generation, the second, or both. An egress type has no ISEM write.
  const std::string_view generations = "bb11bbb1b111bb2222222---b22";
  for (U32 type = 0; type < generations.size(); ++type) {
    if (generations[type] == '-') continue;
    const Words types = maskTypes(isem(SemKey(SemKeyType{type})));
    // Relies on ascending lists: one that ends at 5 holds first-generation types only, one that
    // starts at 6 second-generation types only, and a list across both does neither. The two full
    // lists after the loop pin down what lies between the ends.
    EXPECT_EQ(types.back() == 5 ? '1' : types.front() == 6 ? '2' : 'b', generations[type]) << type;
  }
  EXPECT_THAT(maskTypes(isem(SemKey(isemTcamSharing))), ElementsAre(3, 4, 5));
  EXPECT_THAT(maskTypes(isem(SemKey(isemUsidEm16))), ElementsAre(6, 7, 8, 9, 10));
  // For a VNI the core, held from bit 32 of the key up, and the table narrow the list. Types 3, 4
  // and 5 come with ISEM 2 for either core, 6, 8 and 9 with core 0 in either table, and 7 and 10
  // with core 1 in ISEM 3.
  EXPECT_THAT(maskTypes(vniOn(0, physicalTableIsem2)), ElementsAre(3, 4, 5, 6, 8, 9));
  EXPECT_THAT(maskTypes(vniOn(1, physicalTableIsem2)), ElementsAre(3, 4, 5));
  EXPECT_THAT(maskTypes(vniOn(0, physicalTableIsem3)), ElementsAre(6, 8, 9));
  EXPECT_THAT(maskTypes(vniOn(1, physicalTableIsem3)), ElementsAre(7, 10));
  EXPECT_THAT(maskTypes(esem(SemKey(esemLocalOutlif), {})), ElementsAre(8, 9));
  EXPECT_DEATH(maskTypes(vniOn(2, physicalTableIsem2)), "Invalid localCoreId: 2");
  EXPECT_DEATH(maskTypes(vniOn(0, physicalTableIsem1)), "Unexpected physicalTableId: ");
}

TEST_F(SemCmds, WithoutDivergentVnisAVniGoesWhereverItsFapMaskSays) {
  // A process reads a toggle only once.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const auto maskTypesWithToggleOff = [&](U64 core, PhysicalTableId table) {
    const Sim::TemporaryDirectory directory;
    std::ofstream(directory.path() + "/Vorn.json") << R"({"J2DivergentVniToVsiLif": false})";
    setenv("VORN_TOGGLE_DIR", directory.path().c_str(), /*overwrite=*/1);
    // Has to run before the directory goes out of scope, as the toggle is read from the file in
    // it.
    return maskTypes(isem(SemKey(isemVxlanVni, core << 32), semAdd, table));
  };
  const Words everyFap = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16};
  EXPECT_EXIT(_exit(maskTypesWithToggleOff(1, physicalTableIsem2) != everyFap), testing::ExitedWithCode(0),
              "");
  EXPECT_EXIT(_exit(maskTypesWithToggleOff(0, physicalTableIsem1) != everyFap), testing::ExitedWithCode(0),
              "");
}

TEST_F(SemCmds, TheTraceNamesTheFormatOfEachKey) {
  add(bcm88690B0);
  const Zel::Capture capture;
  Zel::traceSettingIs("SchanCmdTypes/7");
  // The tag format sits at bit 9, so these keys are 0, 0x400 and 0x600. Their traces come first in
  // the list, in this order.
  for (const U64 tagFormat : {0, 2, 3}) Sent(isem(SemKey(isemInAc, tagFormat << 9)), bcm88690B0);
  Sent(isem(SemKey(isemVxlanMcastSgi, 1)), bcm88690B0);
  Sent(isem(SemKey(isemVxlanVni2Vrf, 1), semDelete), bcm88690B0);
  Zel::traceSettingIs("");
  std::vector<std::string> labels;
  for (const auto& line : capture.traces()) {
    if (line.starts_with("emFillAppDbFields")) labels.push_back(line.substr(0, line.find(" key: ")));
  }
  EXPECT_THAT(labels, ElementsAre("emFillAppDbFields: isemInAc(unTagged)", "emFillAppDbFields: isemInAc",
                                  "emFillAppDbFields", "emFillAppDbFields: isemVxlanVtep",
                                  "emFillAppDbFields: isemVxlanVni2Vrf"));
}

TEST_F(SemCmds, WhatAChipCannotTakeEndsTheProcess) {
  add(bcm88375A0);
  // The payload types split by generation: for ESEM, bcm88690B0 refuses the basic type and
  // bcm88375A0 refuses this one.
  const SemPayload acStat(SemPayloadType::esemPayloadEtpsAcStat);
  EXPECT_DEATH(Sent(isem(SemKey(isemTunnelEncoded)), bcm88690B0), "Unsupported keyType: isemTunnelEncoded");
  EXPECT_DEATH(Sent(isem(SemKey(esemVsiVd)), bcm88690B0), "Unexpected keyType: esemVsiVd");
  EXPECT_DEATH(maskTypes(isem(SemKey(esemVsiVd))), "Invalid keyType: esemVsiVd");
  EXPECT_DEATH(Sent(esem(SemKey(esemVsiVd), basic), bcm88690B0), "Payload should be one of esem extended");
  EXPECT_DEATH(Sent(esem(SemKey(isemInAc), acStat), bcm88690B0), "Request key be one of esem key types");
  EXPECT_DEATH(Sent(esem(SemKey(esemVsiVd), acStat), bcm88375A0), "Unexpected payload type");
  EXPECT_DEATH(Sent(esem(SemKey(esemCvidVdFodo), basic), bcm88375A0), "== SemKeyType::esemVsiVd_");
  EXPECT_DEATH(Sent(esem(SemKey(esemVsiVd), basic), bcm88375A0, /*core=*/1), "validAddress");
}

TEST_F(SemCmds, BulkCommandNamesOneSlice) {
  const auto bulk = [&](U32 table, bool flush, U64 dma, U32 slice) {
    return Sent(aradSemBulkCmdFactory({0}, status, SemTableType{table}, flush, dma, slice, properties),
                bcm88375A0);
  };
  EXPECT_EQ(bulk(10, true, 0, 3).opcode(), 57u);
  EXPECT_THAT(bulk(10, true, 0, 3).from(1), ElementsAre(0, 1, 0, 0, 1536, 2047));
  // The last two words are the first and last entry of the slice: with 512 entries each, slice 127
  // covers 65024 to 65535. The DMA address moves on by 12 bytes an entry: 127 * 512 * 12 is
  // 0xbe800, and added to 0x1fffff000 it gives 0x2000bd800, sent low word first with the carry in
  // the high word. A DMA address of 0, as for slice 3 above, stays 0.
  EXPECT_THAT(bulk(11, false, 0x1fffff000, 127).from(1), ElementsAre(1, 0, 0xbd800, 2, 65024, 65535));
  EXPECT_THAT(bulk(12, true, 0x1000, 1).from(1), ElementsAre(2, 1, 0x1c00, 0, 256, 511));
  EXPECT_NE(bulk(14, true, 0, 0).header().dstBlk, bulk(10, true, 0, 0).header().dstBlk);

  EXPECT_DEATH(bulk(10, true, 0, 128), "< NUM_OF_BULK_CMDS");
  // Gives 513 entries a slice, one more than the 512 accepted above. This changes the fixture's
  // own properties, so it comes after the checks that need the normal size.
  properties->properties(Vorn::majorBcm88375)->isemNumEntriesIs(513 * 128);
  EXPECT_DEATH(bulk(10, true, 0, 0), "<= MAX_COUNT_LIMIT_SEM");
  properties->propertiesDel(Vorn::majorBcm88375);
  EXPECT_DEATH(bulk(10, true, 0, 0), "fapProperty");
  EXPECT_DEATH(Sent(aradSemBulkCmdFactory({0}, status, SemTableType::isemA, true, 0, 0, nullptr), bcm88375A0),
               "fapRevProperties");
}

TEST_F(SemCmds, TwinsAreAddedOnlyWhereAChipNeedsThem) {
  // Runs both helpers on a fresh queue and returns what they add; the command itself is not put
  // in. The result is a copy because the queue ends with the call.
  const auto twinsOf = [](const Ptr<const Quillix::SchanCmd>& cmd) {
    const auto cmds = Quillix::schanCmdsFactory();
    doMaybeEnqueueIsem3ReplicationCmd(cmd, cmds);
    doMaybeEnqueueEsemCore1Cmd(cmd, cmds);
    return std::vector(cmds->cmd().begin(), cmds->cmd().end());
  };
  // Made before any chip exists, so the later twins show that the helpers look at the status at
  // the time of the call.
  const auto ingress = isem(SemKey(isemMplsLabel, 7));
  const auto egress = esem(SemKey(esemVsiVd, 7), basic);
  add(bcm88375A0);
  EXPECT_THAT(twinsOf(ingress), IsEmpty());
  EXPECT_THAT(twinsOf(egress), IsEmpty());

  add(bcm88680A0);
  add(bcm88800A0);
  ASSERT_EQ(twinsOf(ingress).size(), 1u);
  const auto replica = Pilko::dynamicCast<AradISemWriteCmd>(twinsOf(ingress)[0]);
  EXPECT_EQ(replica->physicalTableId(), physicalTableIsem3);
  EXPECT_EQ(replica->request(), ingress->request());
  EXPECT_EQ(replica->fapmask(), Fapmask{1});
  EXPECT_EQ(replica->isemTableType(), SemTableType::isemA);
  EXPECT_TRUE(replica->isConvergentEntry());

  ASSERT_EQ(twinsOf(egress).size(), 1u);
  const auto core1 = Pilko::dynamicCast<AradESemCore1WriteCmd>(twinsOf(egress)[0]);
  EXPECT_EQ(core1->request(), egress->request());
  EXPECT_EQ(core1->coreInfo(), Vorn::CoreInfo::core1);
  EXPECT_THAT(maskTypes(core1), ElementsAre(4));

  // A twin gets no twin of its own, so passing one through the helpers again adds nothing.
  EXPECT_THAT(twinsOf(replica), IsEmpty());
  EXPECT_THAT(twinsOf(core1), IsEmpty());
  EXPECT_THAT(twinsOf(aradESemWriteCmdBaseFactory({1}, status, physicalTableEsem, {}, egress->request())),
              IsEmpty());
  EXPECT_THAT(twinsOf(nullptr), IsEmpty());
}

TEST(SemUtils, TableOfAKey) {
  Pilko::String tables;
  for (U32 type = 0; type < 28; ++type) {
    // Table numbers start at 10, so the index is the number less 10: 10 is A, 11 is B and 14 is E.
    // A '?' in the result would mean 12 or 13.
    tables += "AB??E"[Zel::valueOf(keyToSemTableType(SemKey(SemKeyType{type}))) - 10];
  }
  EXPECT_EQ(tables, "AAAABAAAAAABABAAAABAAEEEABAE");
  EXPECT_EQ(keyToSemTableType(SemKey(isemInAc, 2 << 9)), SemTableType::isemB);
  EXPECT_EQ(keyToSemTableType(SemKey(isemInAc, 3 << 9)), SemTableType::isemA);
  EXPECT_DEATH(keyToSemTableType(SemKey(SemKeyType{28})), "Invalid SEM table key type 28");
}

TEST(SemUtils, KeysAndPayloadsForTheAgent) {
  std::vector<SemKey> keys;
  const Qenet::IpAddr address("192.0.2.1");
  createISemTunnelKeys(address, 0x103, 0, keys);
  createISemTunnelKeys(address, 3, 4, keys);
  createISemTunnelKeys(address, 3, 7, keys);
  // One key comes from the first call and sixteen from each of the others.
  ASSERT_EQ(keys.size(), 33u);
  EXPECT_EQ(keys[0], SemKey(isemTunnel, 0x0c00c0000201));
  EXPECT_EQ(keys[16], SemKey(isemTunnelEncoded, 0x0c0fc0000201));
  // With 7 as the third argument the address is shifted left by 3 bits and the counter starts at
  // bit 35 rather than 32: key 32 is key 17 plus 15 << 35.
  EXPECT_EQ(keys[17], SemKey(isemTunnelEncoded, 0x0c0600001008));
  EXPECT_EQ(keys[32], SemKey(isemTunnelEncoded, 0x0c7e00001008));

  const auto item = [](U8 type) {
    return Zel::valueOf(v4QualifierTunnelType(Tunnel::Decap::TunnelType{type}));
  };
  EXPECT_THAT((std::array{item(0), item(1), item(2), item(3)}), ElementsAre(7, 0, 1, 3));
  EXPECT_DEATH(item(4), "Unsupported tunnel type");

  EXPECT_EQ(semPayloadBasic(SemPayload(0x1231)).value(), 0x123u);
  EXPECT_DEATH(semPayloadBasic(SemPayload(0x1232)), "payloadType must be payloadBasic");
}

}  // namespace
}  // namespace Hardware::VornTunnel
