// A few requests on every road, written as the agent would write them by name.
#include "fuzz/Switch.h"
#include "models/VlanTagToVsiMapperKey.h"
#include "models/VlanTagToVsiMapperResult.h"
#include "platform/agent/SemKeyViews.h"
#include "platform/agent/SemPayload.h"
#include "platform/lem/LemEntry.h"

namespace Fuzz {
namespace {

using namespace Hardware::VornTunnel;
using namespace Hardware::Vorn;
using Pilko::String;

// Collects requests as text, one to a line: the root, a space, the operation, then the arguments.
// The bank map request below becomes "tcamBanks inuseTcamBankMapIs 8".
class Lines {
 public:
  template <class... A>
  void add(std::string_view root, std::string_view operation, const A&... arguments) {
    text_ += Zel::join({root, ' ', operation});
    // The exchange yields the space before the first argument and '|' before each later one; the
    // fold runs from left to right, so the arguments keep their order.
    char separator = ' ';
    ((text_ += Zel::join({std::exchange(separator, '|'), arguments})), ...);
    text_ += '\n';
  }
  String text() const { return text_; }

 private:
  String text_;
};

Qenet::IntfId port(U32 n) { return Qenet::IntfId(Zel::join({"Ethernet", n})); }
Qenet::IntfId subIntf(U32 n) { return Qenet::IntfId(Zel::join({"Port-Channel1.", n})); }

}  // namespace

// The lines come out in the order of the add() calls. The generation changes just two things: the
// number in the ivec2 request and the payloads of the esem requests.
String everyRoad(std::string_view generation) {
  const bool second = generation == "second";
  Lines lines;
  // Even n go to lif1 as acMp and odd n to lif2 as vxlanVtep, three entries each, with different
  // values throughout.
  for (U32 n = 0; n < 6; ++n) {
    AradLifEntry entry(n % 2 ? LifType::vxlanVtep : LifType::acMp, {0x1000 + n});
    entry.additionalDataIs(0x200 + n);
    lines.add(Zel::join({"lif", 1 + n % 2}), "reqCountIs", entry, 1);
  }
  lines.add("lif3", "uniqueReqIs", LifUniqueKey(1), AradLifEntry(LifType::acMp, {0x2000}));

  for (U32 n = 0; n < 4; ++n) {
    const Quillix::FapId fap = n % 2;
    // The FAP runs 0, 1, 0, 1 while the last field runs 1, 1, 2, 2, so each value of that field
    // meets both FAPs. The root's number is taken from the key itself, so the two cannot disagree.
    const OutAcKey key{{fap}, {EedbArrFormat::etpsAc, 0x10 + n, 0, 0}, OutAcPool::poolCommon, 1 + n / 2};
    lines.add(Zel::join({"outAc", key.appId()}), "reqCountIs", key, 1);
  }

  // The four glem requests carry different numbers, 11 to 14, so no two of them ask for the same
  // one.
  lines.add("glem", "localOutlifL2SubIntfIs", GlemRequestL2SubIntf{subIntf(1), port(1)},
            EmLocalOutlif(0, 11));
  const Gondi::VlanTagEncap encap{Gondi::VlanTag(5), Gondi::VlanTag(1)};
  lines.add("glem", "localOutlifPwxSubIntfIs",
            GlemRequestPwxSubIntf{subIntf(1), Gondi::IntfEncap(port(1), encap)}, EmLocalOutlif(0, 12));
  lines.add("glem", "localOutlifTapAggIs", GlemRequestTapAgg{{{EedbArrFormat::etpsAc, 1, 0, 0}, {}}, 1},
            EmLocalOutlif(1, 13));
  lines.add("glem", "localOutlifOamPortVlanIntfIs", GlemRequestOamPortVlan{{port(1), 7}, 0},
            EmLocalOutlif(0, 14));

  for (U32 n = 0; n < 3; ++n) {
    EvecFormat edit;
    edit.outerTpidIndexIs(n + 1);
    lines.add(Zel::join({"evec", 1 + n}), "entryIs",
              EvecEntry{EvecKey{EvecFapMode::normal, EvecIndex(n)}, edit});
  }

  IvecFormat format;
  format.outerTpidIndexIs(1);
  format.innerTpidIndexIs(1);
  format.outerVidSrcIs(VidSource::outerTag);
  lines.add("ivecDirect1", "ivecFormatIs", format);
  // The same set goes into the iveProfiles request and the ivec2 request, so both describe the
  // same edits.
  const IvecFormatSet edits{{1, format}};
  lines.add("iveProfiles", "iveProfileRequestIs", IveProfileRequest(2, edits));
  // Only "second" takes 14; "mixed" takes 1 like "first".
  lines.add("ivec2", "ivecRequestIs", IvecRequest{second ? 14 : 1, edits});

  for (U32 n = 1; n < 4; ++n) {
    ISemKeyInAc inAc;
    inAc.tagFormatIs(ISemKeyInAc::TagFormat::outerTag);
    inAc.vidIs(n);
    SemPayloadBasic payload;
    payload.valueIs(n);
    // For n = 1, 2, 3 the FAP argument is 127, 0 and 1.
    lines.add("isemA", "configIs", SemKeyAndFap{inAc, n == 1 ? 127 : n % 2}, payload);
    // The generations take different ESEM results.
    const SemKeyAndFap esemKey{SemKey(SemKeyType::esemVsiVd, n << 12), n % 2};
    // Chosen by the chip of the key's own FAP, not by the generation's name, since the FAPs of one
    // switch may differ in chip. The FAP is 1, 0, 1 here and indexes the list directly, so chipsOf
    // must give at least two chips.
    if (chipsOf(generation)[esemKey.fap().value()] == Sim::jericho2) {
      EsemPayloadEtpsAcStat stat;
      stat.statObjectIdIs(n);
      lines.add("esem", "configIs", esemKey, stat);
    } else {
      lines.add("esem", "configIs", esemKey, payload);
    }
    lines.add("lem", "configIs", LemKey(n), LemPayload(n + 1));
  }

  // Sets bit 3 alone, ahead of the tcam request whose first argument is also 3.
  lines.add("tcamBanks", "inuseTcamBankMapIs", 1 << 3);
  TcamHwShadowEntry tunnel(true, TcamEntryType::tcamEntryTypeGreTunnel);
  tunnel.greInfoIs({Qenet::IpAddr(0x0a000001), Qenet::IpAddr(0x0b000001), 7});
  lines.add("tcam", "entryIs", 3, 44, tunnel, VornLifIndex(7, AradLifBank::lifBankPortDefault()));

  lines.add("vlan", "Is", 10, Bridging::EtreeRole::leaf);
  const auto mapped =
      VlanTagToVsiMapperKey::newIngressKey(port(1), 10, 0, false, VlanTagToVsiMapperAppType::cpu);
  lines.add("mapper", "configIs", mapped, VlanTagToVsiMapperResult(10, 0, VlanTagToVsiMapperFeatures(), {}));
  return lines.text();
}

}  // namespace Fuzz
