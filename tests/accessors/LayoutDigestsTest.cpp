// The layouts and the field ids are fixed, by the chips and by callers. Counts and masks miss two fields that
// have changed places, a field that has slipped beneath a whole-entry one, and a wrong id or name; so every
// class's layouts are also held to a digest. One may change only together with a deliberate new layout.
#include <gtest/gtest.h>

#include "accessors/AccessorFactory.h"
#include "accessors/Field.h"
#include "base/zel/Print.h"

namespace AccessorTest {
namespace {

using namespace Hardware;

// One line for each field of each pair.
std::string listing(const std::string& table) {
  constexpr U8 limit = 32;  // of chip types and of variants
  std::string text;
  for (U8 chip = 0; chip < limit; ++chip) {
    for (U8 variant = 0; variant < limit; ++variant) {
      if (!chipTypeVariantValid(table, ChipType{chip}, variant)) continue;
      const auto entry = stringObj(table, ChipType{chip}, variant);
      for (U16 id = 0; id < fieldIdLimit; ++id) {
        if (!entry->isFieldValid(id)) continue;
        text += Zel::join({chip, " ", variant, " ", id, " ", accessorName(Field{id}), " ",
                           hardwareName(Field{id}), " ", entry->fieldOffset(id), " ", entry->fieldWidth(id),
                           "\n"});
      }
    }
  }
  return text;
}

U32 fnv1a(std::string_view text) {
  U32 digest = 0x811c9dc5;
  for (U8 byte : text) digest = (digest ^ byte) * 0x1000193;
  return digest;
}

TEST(Layouts, NoFieldHasMovedOrChangedItsIdOrName) {
  const std::pair<const char*, U32> digests[] = {
      {"EgressPerPortTable", 0xa440f7aa},
      {"EgressTrapCtxProfile", 0x574fac95},
      {"EpniIsidTable", 0xb54c4409},
      {"EsemMgmtReq", 0x2018d05a},
      {"EvecEncapTable", 0xc7023355},
      {"EvecFormatTable", 0x62c12371},
      {"EvecMappingTable", 0xb7c8f44b},
      {"EvecTable", 0x5d2180df},
      {"FheiIveSizeReg", 0x3ad48b04},
      {"FwdActProfileTable", 0x1b4c8f96},
      {"GlobalTpid_0_1", 0x39980eb1},
      {"GlobalTpid_2_3", 0xeedacba1},
      {"GlobalTpid_4_5", 0xb3fe9a35},
      {"IngressPpPortToVd", 0xce98eff8},
      {"Ip6VrfSelectionTcamAction", 0x23930aff},
      {"IppePinfoLlr", 0x0b6d367f},
      {"Ipv4TtTcamAction", 0x88ce8501},
      {"IrppCrossStageVar2", 0xde18fa07},
      {"IsemMgmtReq", 0xffd64595},
      {"IvecTable", 0xa81b4503},
      {"IvectTable", 0x091d14c4},
      {"LifProfileAttributes", 0xd2273319},
      {"LifTable", 0x7c960ebb},
      {"OutAcBank", 0x476dc4a8},
      {"PortTerminationPtcProfile", 0x767b3bbf},
      {"PrtVirtualPortAd", 0x5ad087bb},
      {"PrtVirtualPortTcam", 0x4c11c571},
      {"SnifActionTable", 0xd83afd86},
      {"SnoopActProbabilityTable", 0xe543cf5b},
      {"SnoopCodeToCmd", 0xf5f28341},
      {"TcamActionTable", 0xebf974f2},
      {"TcamBankIp6VrfSelection", 0x7fb5e90d},
      {"TcamBankIpv4Tt", 0xb6e81915},
      {"TcamBankTable", 0xc93f3f43},
      {"TcamBankTableFormatter", 0xbd473447},
      {"VttInPpPortConfig0", 0x5411f9c6},
  };
  for (const auto& [table, digest] : digests) EXPECT_EQ(fnv1a(listing(table)), digest) << table;
}

}  // namespace
}  // namespace AccessorTest
