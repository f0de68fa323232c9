/*
 * Derives the requests for 4000 sub-interfaces, their bridges and 64 tunnels from port, VLAN and
 * tunnel numbers, and follows the result through the chip. The constructor sets up what needs no
 * allocated index. request asks for in-LIFs and out-ACs, settles the agent, and then uses the
 * out-AC indices for the GLEM entries and bridges; withdraw undoes the requests. verify and
 * pathOnChip decode the chip's tables, with the agent telling them where rows lie. jericho2_
 * selects the tables and fields of the generation throughout.
 */
#include "sim/run/Applications.h"

#include <ranges>

#include "accessors/IsemMgmtReq.h"
#include "accessors/LifTable.h"
#include "accessors/OutAcBank.h"
#include "models/SubIntfCounterIndex.h"
#include "platform/agent/SemKeyViews.h"

namespace Sim::Run {
namespace {

using namespace Hardware;
using namespace Hardware::VornTunnel;

constexpr Quillix::FapId fap = 0;
constexpr Vorn::VtAppId app = 1;
constexpr U16 dot1qTpid = 0x8100;
// Ties the edits to their users: the IVEC request and the EVEC index are made with this profile,
// and the in-LIF, out-AC and Jericho2 ESEM entries must carry the same one to reach them.
constexpr U8 editProfile = 4;
constexpr U8 oneTag = 1;  // a tag format
constexpr U8 tcamBank = 0;

// On the way in the tag is taken off, and on the way out the out-AC's VLAN id is put on.
IvecRequest ingressEdit() {
  Vorn::IvecFormat pop;
  pop.tagsToRemoveIs(1);
  return {editProfile, {{oneTag, pop}}};
}

// The entry names the source of the VLAN id and not the id itself, so one entry serves all 500
// VLANs.
EvecEntry egressEdit() {
  EvecFormat push;
  push.outerVidSrcIs(Vorn::VidSource::editVid1);
  return {{EvecFapMode::normal, Vorn::EvecIndex(editProfile, oneTag)}, push};
}

SemKeyAndFap isemKeyOf(const SubInterface& subInterface) {
  ISemKeyInAc key;
  key.vlanDomainIs(subInterface.port);
  key.tagFormatIs(ISemKeyInAc::TagFormat::outerTag);
  key.vidIs(subInterface.vlan);
  return {key, fap};
}

// Both the request and the later index lookup build this key, so it must come out the same each
// time for a given sub-interface.
OutAcKey outAcKeyOf(const SubInterface& subInterface) {
  OutAcFormat format(EedbArrFormat::etpsAc);
  format.vid1Is(subInterface.vlan);
  format.vlanEditProfileIs(editProfile);
  format.statObjectIdIs(subInterface.counter);
  OutAcKey key({fap}, format, OutAcPool::poolCommon, app);
  key.intfIdIs(subInterface.id());
  return key;
}

GlemRequestL2SubIntf glemRequestOf(const SubInterface& subInterface) {
  return {subInterface.id(), subInterface.portId()};
}

// A bridge on its first port.
SemKeyAndFap esemKeyOf(const SubInterface& first) {
  ESemKeyVsiVd key;
  key.vsiIs(first.vsi());
  key.vlanDomainIs(first.port);
  return {key, fap};
}

// MPLS over GRE.
AradLifEntry tunnelLif(U32 tunnel) { return AradLifLabelProtocolOrLsp({tunnel + 1}); }

TcamHwShadowEntry tunnelRow(U32 tunnel, bool valid) {
  TcamHwShadowEntry row(valid, TcamEntryType::tcamEntryTypeGreTunnel);
  // The tunnel number is the last byte of an address, so tunnelCount cannot go above 256.
  row.greInfoIs({Qenet::IpAddr("10.0.0.1"), Qenet::IpAddr(Zel::join({"10.1.0.", tunnel})), /*vrf=*/1});
  return row;
}

// The reversed view has a type of its own, hence two calls and not one range chosen beforehand.
void forEach(const auto& range, bool backwards, const auto& visit) {
  if (backwards)
    std::ranges::for_each(range | std::views::reverse, visit);
  else
    std::ranges::for_each(range, visit);
}

}  // namespace

// jericho2_ is computed from revision_, which therefore has to stay declared before it.
Applications::Applications(WholeSwitch& agent)
    : agent_(agent),
      revision_(agent.vornStatus->fapRevision(fap)),
      jericho2_(revision_.fapType() == Vorn::fapTypeJericho2) {
  agent_.tpid.tpidIs(0, dot1qTpid);
  agent_.tcam.banks->inuseTcamBankMapIs(1 << tcamBank);
  agent_.ivec.config->ivecAppRequestSetIs(app)->ivecRequestIs(ingressEdit());
  agent_.evec.appConfigDir->appConfigIs(app)->entryIs(egressEdit());

  const auto counters = SubIntfCounterIndexManager::SubIntfCounterIndexManagerIs();
  // Ports go in the outer loop, so the first 500 elements are port 1 with VLANs 1 to 500.
  // firstOfEachBridge relies on that. Counters are allocated here and not in request, so
  // `backwards` cannot change which one a sub-interface has.
  for (U16 port = 1; port <= portCount; ++port) {
    for (U16 vlan = 1; vlan <= vlanCount; ++vlan) {
      subInterfaces_.push_back({port, vlan, counters->allocIndex()});
    }
    const Vorn::PortMap place(fap, port, /*localCoreId=*/0);
    agent_.vornStatus->portIs(subInterfaces_.back().portId(), port, place);
    agent_.ports.vlanDomains->portMapToVlanDomainIs(place, {port, port});
  }
}

// The GLEM and bridge requests come after the settle inside, so the caller must settle the agent
// again before it reads the chip.
void Applications::request(bool backwards) {
  forEach(subInterfaces_, backwards, [&](const SubInterface& each) { requestIngress(each); });
  // On the first generation the out-ACs keep their forward order even if `backwards` is set.
  forEach(subInterfaces_, backwards && jericho2_,
          [&](const SubInterface& each) { agent_.outAc.request(outAcKeyOf(each)); });
  forEach(std::views::iota(0u, tunnelCount), backwards, [&](U32 tunnel) {
    agent_.tcam.entryIs(tcamBank, tunnel, tunnelRow(tunnel, /*valid=*/true), requestLif(tunnelLif(tunnel)));
  });
  // localOutLifOf needs the out-AC indices. Without this step it could find none and hand out the
  // invalid index.
  agent_.settle();
  for (const SubInterface& each : subInterfaces_) {
    agent_.glem.config->localOutlifL2SubIntfIs(glemRequestOf(each), {fap, localOutLifOf(each)});
  }
  for (const SubInterface& first : firstOfEachBridge()) requestBridge(first);
}

// The data words are the chip's entry as it stands, so the accessor can fill them.
AradLifEntry Applications::lifEntryOf(const SubInterface& subInterface) const {
  const ChipType chipType = revision_.chipType();
  AradLifEntry::DataWords words{};
  LifTable fields(chipType, reinterpret_cast<U8*>(words.data()), sizeof words, /*existing=*/false,
                  AradLifAcMp().variant(chipType));
  // Has to stand between the making of the accessor and the first field, as it clears whatever the
  // words held.
  words = {};  // the result type is the library's to write
  fields.vsiIs(subInterface.vsi());
  fields.vlanEditProfileIs(editProfile);
  // The counter also keeps the sub-interfaces of one bridge from sharing an in-LIF.
  jericho2_ ? fields.statObjectIdIs(subInterface.counter) : fields.sysInLifIs(subInterface.counter);
  return AradLifAcMp(words);
}

// The index is read right after the request with no settle between, which relies on reqCountIs
// having allocated it on return.
VornLifIndex Applications::requestLif(const AradLifEntry& entry) {
  agent_.lif.config(app)->reqCountIs(entry, 1);
  return agent_.lif.status(app)->lifEntry(entry);
}

// The in-LIF is requested first because the ISEM payload carries its index.
void Applications::requestIngress(const SubInterface& subInterface) {
  SemPayloadBasic payload;
  payload.lifIndexIs(requestLif(lifEntryOf(subInterface)));
  const SemKeyAndFap key = isemKeyOf(subInterface);
  agent_.sem.tableOf(key.key()).config->configIs(key, payload);
}

// A sub-interface without an out-AC raises no error here but yields the local out-LIF of the
// invalid index.
Vorn::Outlif Applications::localOutLifOf(const SubInterface& subInterface) const {
  const std::optional<OutAcIndex> index = agent_.outAc.indexOf(outAcKeyOf(subInterface));
  return index.value_or(OutAcIndex::invalid()).localOutlif(revision_.fapType());
}

// There is one bridge per VLAN: VLAN 42 has VSI 1042 and, on the first generation, I-SID 42.
void Applications::requestBridge(const SubInterface& first) {
  const U16 vlan = first.vlan;
  // A first-generation ESEM entry names an out-AC; a Jericho2 entry holds the edit itself.
  SemPayloadBasic outLif;
  outLif.valueIs(localOutLifOf(first).value());
  EsemPayloadEtpsAcStat tag;
  tag.vlanEditVid1Is(vlan);
  tag.vlanEditProfileIs(editProfile);
  agent_.sem.esem.config->configIs(esemKeyOf(first), jericho2_ ? SemPayload(tag) : outLif);
  agent_.lem.config->configIs(Vorn::LemKey(first.vsi()), Vorn::LemPayload(first.port));
  if (!jericho2_) agent_.isid.isidIs(first.vsi(), /*isid=*/vlan);
  agent_.features.vlanIs(vlan);
  agent_.features.suppression->hwEnableArpSnoopingOnVlan(vlan);
}

// Goes through the steps of requestBridge from last to first. I-SID 0 stands for none, which is
// free for that use because VLANs start at 1.
void Applications::withdrawBridge(const SubInterface& first) {
  agent_.features.suppression->hwDisableArpSnoopingOnVlan(first.vlan);
  if (!jericho2_) agent_.isid.isidIs(first.vsi(), /*isid=*/0);
  agent_.lem.config->configDel(Vorn::LemKey(first.vsi()));
  agent_.sem.esem.config->configDel(esemKeyOf(first));
}

// Whatever points to an entry goes before that entry.
void Applications::withdraw() {
  for (const SubInterface& first : firstOfEachBridge()) withdrawBridge(first);
  for (U32 tunnel = 0; tunnel < tunnelCount; ++tunnel) {
    agent_.tcam.entryIs(tcamBank, tunnel, tunnelRow(tunnel, /*valid=*/false));
  }
  agent_.glem.config->localOutlifL2SubIntfDelAll();
  agent_.sem.isemB.config->configDelAll();
  agent_.outAc.appConfigDir->appConfig(app)->reqCountDelAll();
  // Releases the in-LIFs of sub-interfaces and tunnels alike, since requestLif files both under
  // one app. The ISEM and TCAM entries that name them have been withdrawn above.
  agent_.lif.config(app)->reqCountDelAll();
}

// The chip's two exact-match tables, decoded.
struct Applications::Lookups {
  std::map<std::pair<U32, U32>, U32> inLif;  // by VLAN domain and VLAN
  // Keyed by global out-LIF.
  GlemSection::Entries localOutLif;
};

Applications::Lookups Applications::readLookups() const {
  Lookups lookups{.localOutLif = agent_.glem.onChip(fap)};
  // The generations keep these entries in different tables, with different field names and key
  // variants, so table, variant and fields must be switched together.
  for (const auto& [place, words] : agent_.chips->exactMatch(fap, jericho2_ ? isemA : isemB)) {
    const Decoded<IsemMgmtReq> entry(revision_.chipType(), words,
                                     jericho2_ ? U8{IsemMgmtReq::oneTagKey} : defaultVariant);
    if (jericho2_)
      lookups.inLif[{entry.vlanDomain(), entry.sVid()}] = entry.inLif();
    else
      lookups.inLif[{entry.isemKeyInAcVd(), entry.isemKeyInAcVid()}] = entry.isemPayload();
  }
  return lookups;
}

// Reads both tables anew for one sub-interface. verify reads them once and shares them among all
// 4000.
Path Applications::pathOnChip(const SubInterface& subInterface) const {
  return pathOnChip(subInterface, readLookups());
}

Path Applications::pathOnChip(const SubInterface& subInterface, const Lookups& lookups) const {
  const auto lookUp = [&](const auto& table, const auto& key, const char* name) {
    // Checked first so that the error names the sub-interface and the table, which at() alone
    // would not.
    if (!table.contains(key)) Zel::raise<Zel::Error>(subInterface.id(), " is not in the ", name);
    return table.at(key);
  };
  const ChipType chipType = revision_.chipType();
  const Chips& chips = *agent_.chips;
  Path path{};

  path.inLif = lookUp(lookups.inLif, std::pair<U32, U32>(subInterface.port, subInterface.vlan), "ISEM");
  // An in-LIF counts through the banks in turn. With 1000 entries per bank, in-LIF 2500 would be
  // row 500 of bank 2.
  const U32 bankSize = agent_.fapRevProperties->of(revision_.major()).lifEntriesPerBank();
  const Place row = agent_.lif.placeOf(fap, VornHwLifIndex(path.inLif % bankSize, path.inLif / bankSize));
  const Decoded<LifTable> lif(chipType, chips.read(row), AradLifAcMp().variant(chipType));
  path.vsi = lif.vsi();

  // This number comes from the agent's status; the GLEM and out-AC steps that follow it are read
  // from the chip.
  path.globalOutLif =
      agent_.glem.status->glemEntryL2SubIntf(glemRequestOf(subInterface)).key().globalOutlif();
  path.localOutLif = lookUp(lookups.localOutLif, path.globalOutLif, "GLEM");
  const OutAcIndex index = localOutlifToOutAcIndex(path.localOutLif, revision_.fapType());
  constexpr U8 acPairVariant = 1;
  const Decoded<OutAcBank> ac(chipType, chips.read(agent_.outAc.table.placeOf(fap, index)),
                              jericho2_ ? defaultVariant : acPairVariant);
  // A first-generation row holds a pair of out-ACs, so the index also tells which half to read.
  path.egressVlan = jericho2_ ? ac.vlanEditVid1() : index.isAc0() ? ac.ac0ActionVid1() : ac.ac1ActionVid1();
  return path;
}

void Applications::verify() const {
  const Lookups lookups = readLookups();
  for (const SubInterface& each : subInterfaces_) {
    const Path path = pathOnChip(each, lookups);
    // Port 3 with VLAN 42 must arrive in VSI 1042 and leave with VLAN 42.
    if (path.vsi != each.vsi() || path.egressVlan != each.vlan) {
      Zel::raise<Zel::Error>(each.id(), " enters VSI ", path.vsi, " and leaves with VLAN ", path.egressVlan);
    }
  }
  // Compares the number of requests, not their contents: two cores would make 1000. It holds only
  // while the bridges are requested, so verify belongs before withdraw.
  if (agent_.features.requests->request().size() != vlanCount * revision_.coreCount()) {
    Zel::raise<Zel::Error>("ARP suppression is not requested for every VLAN and core");
  }
}

}  // namespace Sim::Run
