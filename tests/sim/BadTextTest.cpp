// Mutated text into the value parsers. Each must raise the range error, or give a value that survives being
// printed and read again.
#include <gtest/gtest.h>

#include <random>

#include "base/net/Encap.h"
#include "base/net/IpAddr.h"
#include "base/ulo/IdSet.h"
#include "features/SubIntfToEvpnInfoMap.h"
#include "glem/GlemTypes.h"
#include "glem/GlobalOutlifMapping.h"
#include "models/PwxTypes.h"
#include "models/VlanMapping.h"
#include "models/VlanTagToVsiMapperKey.h"
#include "models/VlanTagToVsiMapperResult.h"
#include "platform/agent/AradLifEntry.h"
#include "platform/agent/EedbAcFormat.h"
#include "platform/agent/Evec.h"
#include "platform/agent/EvecRecords.h"
#include "platform/agent/InLifFeatureRequests.h"
#include "platform/agent/IveProfileRecords.h"
#include "platform/agent/Ivec.h"
#include "platform/agent/IvecRecords.h"
#include "platform/agent/SemEntry.h"
#include "platform/agent/SemKey.h"
#include "platform/agent/SemPayload.h"
#include "platform/agent/VornLifIndex.h"
#include "platform/chip/DestinationId.h"
#include "platform/chip/FapId.h"
#include "platform/chip/FapRevision.h"
#include "platform/chip/SubIntfAndPhyIntf.h"
#include "platform/chip/VidToFidMap.h"
#include "platform/glem/GlemEntry.h"
#include "platform/glem/GlobalOutlifAlloc.h"
#include "platform/lem/LemEntry.h"
#include "platform/mdb/EedbEntryAllocSm.h"
#include "platform/schan/VornSharedHwTable.h"
#include "sem/LemTable.h"
#include "sem/LemTableSm.h"
#include "sem/SemTableModel.h"
#include "sem/SemTableSm.h"
#include "tables/DownloadQueue.h"
#include "tables/VlanDomainStatus.h"
#include "tcam/TunnelDipModel.h"
#include "types/J2OutAcShadowEntry.h"
#include "types/OutAcFormat.h"
#include "types/OutAcKey.h"
#include "types/OutAcValue.h"
#include "types/TcamTypes.h"
#include "vlanedit/IvecSm.h"

namespace {

using namespace Hardware::Vorn;
using namespace Hardware::VornTunnel;
using Pilko::String;

// Every cut, every character left out, and random splices of what parsers stumble over.
std::vector<String> mutantsOf(const String& text) {
  // Each text gets this many random splices on top of two mutants per character, so "4094" yields
  // 8 + 300. An empty text gets the splices alone.
  constexpr int splices = 300;
  // The numbers include 2^16, 2^32 and 2^64, each one more than an unsigned integer of that width
  // holds. {'\0'} is a string of one NUL character, where the literal "\0" would make an empty
  // one. The run of 300 brackets tries deep nesting, and the text itself puts a whole value inside
  // another.
  const String pieces[] = {"(",
                           ")",
                           "[",
                           "]",
                           "{",
                           "}",
                           "'",
                           "\\",
                           ",",
                           "=",
                           " ",
                           "/",
                           ".",
                           ":",
                           "-",
                           "0x",
                           "7",
                           "129",
                           "4095",
                           "65536",
                           "4294967296",
                           "18446744073709551616",
                           {'\0'},
                           "\xff",
                           String(300, '['),
                           text};
  std::vector<String> mutants;
  // For "4094" the cuts are "", "4", "40" and "409", and the erasures "094", "494", "404" and
  // "409". The whole text is not among them, since mutate() checks it separately.
  for (size_t at = 0; at < text.size(); ++at) {
    mutants.push_back(text.substr(0, at));
    mutants.push_back(String(text).erase(at, 1));
  }
  // Seeded by the length alone, so a text meets the same mutants on every run and a failure can be
  // repeated.
  std::mt19937 random(text.size());
  for (int n = 0; n < splices; ++n) {
    String mutant = text;
    // One or two edits; the second works on what the first left, so it may land inside a piece
    // just put in.
    for (int edits = 1 + random() % 2; edits > 0; --edits) {
      // The + 1 lets an edit append at the very end. A length of 0 inserts, while 1 or 2 also
      // overwrites characters. Both draws are made in this order, which the repeatable sequence
      // depends on.
      const size_t at = random() % (mutant.size() + 1), length = random() % 3;
      mutant.replace(at, length, pieces[random() % std::size(pieces)]);
    }
    mutants.push_back(mutant);
  }
  return mutants;
}

// Here reprint parses its input and prints the value again. The text must be spelled exactly as
// the printer would spell it, or the first expectation fails before any mutant is tried.
void mutate(const String& text, String (*reprint)(std::string_view)) {
  SCOPED_TRACE(text);
  EXPECT_EQ(reprint(text), text);
  // A valid value with something behind it must be refused, not read up to the end of the value.
  EXPECT_THROW(reprint(text + '?'), Zel::ParseError);
  for (const String& mutant : mutantsOf(text)) {
    // Without a terminator, so that the sanitizer sees a read past the end.
    const std::vector<char> exact(mutant.begin(), mutant.end());
    // Declared outside the try block so that the second reading happens outside it too: a range
    // error on the parser's own output then fails the test and does not pass for a refusal.
    String printed;
    try {
      printed = reprint({exact.data(), exact.size()});
    } catch (const Zel::RangeError&) {
      // A refusal is a good outcome. An exception of another type is not caught here and fails the
      // test.
      continue;
    }
    // Compared with the first printing and not with the mutant, because a mutant that parses may
    // spell its value differently from the printer.
    EXPECT_EQ(reprint(printed), printed) << "from " << mutant;
  }
}

// The lambda captures nothing, so it converts to the plain function pointer that the other
// overload takes, and only this small part is made anew for each type.
template <class T>
void mutate(const String& text) {
  mutate(text, [](std::string_view in) { return Zel::toText(Zel::fromText<T>(in)); });
}

// Takes the starting text from the printer, so a type needs only a default value and a text form
// in both directions. The fold runs the types one after another, in the order listed.
template <class... T>
void mutateDefaults() {
  (mutate<T>(Zel::toText(T())), ...);
}

TEST(BadText, ValuesWithATextFormOfTheirOwn) {
  mutate<bool>("false");
  // The largest U64, so one more digit at the end overflows.
  mutate<U64>("18446744073709551615");
  // The smallest S32. The mutant without its sign is 2147483648, one more than the largest S32.
  mutate<S32>("-2147483648");
  mutate<Bridging::VlanId>("4094");
  mutate<SemTableType>("isemB");
  for (const char* name : {"Ethernet3/1/2.20", "Port-Channel7.1", "Vlan4094", ""}) {
    mutate<Qenet::IntfId>(name);
  }
  mutate<Qenet::IpAddr>("10.0.255.1");
  mutate<Qenet::Ip6Addr>("2001:db8::1");
  mutate<Qenet::IpAddrWithFullMask>("10.1.0.0/255.255.0.0");
  // The 128 is the ninth bit of the address, so nothing is set beyond the /9. Splices in the
  // length or the address can break that.
  mutate<Qenet::Prefix>("10.128.0.0/9");
  mutate<Qenet::Ip6Prefix>("2001:db8::/64");
  // The final 1 lies outside the 127 bits of the mask, and must still come back when the value is
  // printed.
  mutate<Qenet::Ip6AddrWithMask>("2001:db8::1/127");
  mutate<Ulo::IdSet>("[1, 20, 300]");
  mutate<Quillix::Fapmask>("{0-2,5,126-127}");
  mutate<IvectWriteCmdData>("[[0, 1], [7, 128]]");
  // Two elements, so that the mutations also hit what separates them. The text comes from the
  // printer and follows its format.
  mutate<IvecFormatSet>(Zel::toText(IvecFormatSet{{1, {}}, {2, {}}}));
}

// A type belongs in these lists when its default value prints to text that reads back the same;
// otherwise it needs a text of its own in the test above.
TEST(BadText, ValuesMadeOfFields) {
  mutateDefaults<Qenet::Dot1qEncap>();
  mutateDefaults<Gondi::VlanTag, Gondi::VlanTagEncap, Gondi::IntfEncap, Gondi::ServiceIntfFwdInfo>();
  mutateDefaults<SubIntfToEvpnInfo, EvpnSubIntfRefCount, GlemRequestL2SubIntf, GlemRequestPwxSubIntf,
                 GlemRequestTapAgg, GlemRequestOamPortVlan, GlemAllocationResult, PwxSubIntfEncap,
                 PwxAcDirection, PwxAcConfigInfo, PwxAcStatusInfo, PwxAcDestCliInfo, PwxPortAcInfo,
                 PwxAcDecapInfo, PwxAcDestInfo, PwxAcDestHwFec, PwxAcRxTxInfo, VlanMappingStatusKey,
                 SviMappingConfigKey, VlanTagToVsiMapperNoAppKey, VlanTagToVsiMapperKey,
                 VlanTagToVsiMapperFeatures, VlanTagToVsiMapperResult, VlanTagToVsiMapperStatusType,
                 AradLifEntry, LifEntryAndUniqueKey, EedbAcFormat, EvecFormat, EvecValue, EvecKey, EvecEntry,
                 EvecOwner, EvecShadowEntry, InLifFeatureKey, InLifFeatureRequest, InLifFeatureResponse,
                 IveProfileRequest, IveProfileResponse, IvectIndex, IvecRequest, IvecResponse, SemEntry,
                 SemKeyAndFap, SemKey, SemPayload, VornHwLifIndex, VornLifIndex, EedbAcFormatPair,
                 GlobalOutlifReqKey, LemTableStatusEntry, PendingLemConfigEntry, SemTableStatusEntry,
                 PendingSemConfigEntry, LifDownloadCmd, OutAcDownloadCmd, VlanDomainSet, IpTunnelDipEntry,
                 Ip6TunnelDipEntry, Ip6TunnelDipEntryWithType, J2OutAcShadowEntry, OutAcFormat,
                 ArpAcTapAggDestFormat, ArpAcTapAggDestAndSrcFormat, OutAcKey, OutAcEntry, OutAcReservedEntry,
                 OutAcReservedMdbEntry, OutAcValue, Ipv6AdditionalHeader, AradTcamKey, AradV4TcamKey,
                 GreTcamHwEntryInfo, Ip4TcamHwEntryInfo, Ip6TcamHwEntryInfo, TcamHwShadowEntry,
                 TcamActionInfo, Ip6VrfSelectionTcamHwEntryInfo, Ip6VrfSelectionActionInfo, ReferenceKey>();
  mutateDefaults<EvecIndex, IvecFormat, IvecDirectResponse, DestinationId, CoreMap, PortMap, FapRevision,
                 SubIntfAndPhyIntf, VidToFidMapInfo, GlemKey, GlemPayload, GlemEntry, FapGlobalOutlif,
                 EmLocalOutlif, IntfIdAndVlan, EmKey, EmPayload, EmEntry, TableIndex, SnifActionIndex>();
  mutateDefaults<VornMdb::EedbEntryAllocFreeData, VornMdb::EedbBlockReqKey>();
}

}  // namespace
