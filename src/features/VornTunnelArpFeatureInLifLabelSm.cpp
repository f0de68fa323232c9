/*
 * Keeps a mask of ARP features per VLAN and carries it into two outputs: in-LIF feature requests
 * on each TCAM, and mapper entries that give the CPU port a VSI for the VLAN on each FAP. Callers
 * change only the mask. A watch on it then leads to handleArpFeatureMask, as does a change of the
 * VLAN's configuration, and that adds or removes both outputs. FAPs that come or go replay or
 * withdraw the same outputs for all VLANs. The clearing at start must run while `initialized` is
 * still false, because that flag decides where old mapper keys are looked for.
 */
#include "features/VornTunnelArpFeatureInLifLabelSm.h"

#include "base/zel/FastTrace.h"

ZEL_TRACE_FACILITY("ArpFeatureHelper")

namespace Hardware::VornTunnel {
namespace {

using Bridging::VlanId;
using Bridging::VlanIdOrNone;
using Quillix::Fapmask;
using App = VlanTagToVsiMapperAppType;

constexpr char self[] = "VornTunnelArpFeatureInLifLabelSm";

Qenet::IntfId cpuIntfId() {
  static const Qenet::IntfId id("CpuTm0");
  return id;
}

// Every mapper key of this machine is built here, and isCpuMapperKey recognises the same shape: a
// change to one needs the matching change to the other.
VlanTagToVsiMapperKey cpuMapperKey(VlanId vlanId, Quillix::FapId fap) {
  auto key = VlanTagToVsiMapperKey::newIngressKey(cpuIntfId(), vlanId.value(), VlanIdOrNone::none,
                                                  /*untagged=*/false, App::cpu);
  key.fapIdIs(fap);
  return key;
}

// No key of the CPU port for that VSI orders before this one.
VlanTagToVsiMapperKey lowestCpuKey(Vorn::Vsi vsi) {
  VlanTagToVsiMapperKey key;
  key.intfIdIs(cpuIntfId());
  key.tagOrVsiIs(vsi);
  key.outerTpidIs(0);
  key.innerTpidIs(0);
  key.fapIdIs(0);
  return key;
}

// All of these tests are needed, because the mapper configuration can also hold keys of other
// interfaces, directions and applications, which must stay.
bool isCpuMapperKey(const VlanTagToVsiMapperKey& key, VlanIdOrNone vlanId, const Fapmask& fapmask) {
  return key.intfId() == cpuIntfId() && key.innerTag() == VlanIdOrNone::none &&
         (vlanId == VlanIdOrNone::none || key.tagOrVsi() == vlanId.value()) &&
         key.dir() == VlanTagToVsiMapperDirectionType::ingress && key.app() == App::cpu &&
         fapmask.fapId(key.fapId().toQuillix());
}

// A reactor apart, because the machine follows its own masks even while it is off or a zombie.
struct MaskReactor : Zel::Reactor {
  explicit MaskReactor(VornTunnelArpFeatureInLifLabelSm& sm) {
    // Holds the machine by reference, which works because the machine itself keeps the reactor in
    // maskReactor_.
    watch(sm.arpFeatureMask(), [&sm](VlanId vlanId) { sm.handleArpFeatureMask(vlanId); });
  }
};

}  // namespace

VornTunnelArpFeatureInLifLabelSm::VornTunnelArpFeatureInLifLabelSm(
    Ptr<InLifFeatureRequestDir> inLifFeatConfig, Ptr<const InLifFeatureStatus> inLifFeatStatus,
    Ptr<const Vorn::Status> vornStatus,
    Ptr<const VlanPhyIntfConfigLib::VlanPhyIntfConfigDir> vlanPhyIntfConfigDir,
    Ptr<VlanTagToVsiMapperConfig> vlanTagToVsiMapperConfig)
    : inLifFeatConfig_(std::move(inLifFeatConfig)),
      inLifFeatStatus_(std::move(inLifFeatStatus)),
      vornStatus_(std::move(vornStatus)),
      vlanPhyIntfConfigDir_(std::move(vlanPhyIntfConfigDir)),
      vlanTagToVsiMapperConfig_(std::move(vlanTagToVsiMapperConfig)),
      feature_(InLifFeatureType::arp, self, _defaultTraceHandle, inLifFeatConfig_, vornStatus_),
      maskReactor_(Zel::create<MaskReactor>(*this)) {
  // The request directory and the chip status have been checked by feature_ already, so only the
  // mapper is left to check.
  if (!vlanTagToVsiMapperConfig_) Zel::raise<Zel::NullArgumentError>(self, " needs vlanTagToVsiMapperConfig");
  if (inLifFeatStatus_) {
    watch(inLifFeatStatus_->response(), &VornTunnelArpFeatureInLifLabelSm::handleInLifFeatStatus);
  }
  if (vlanPhyIntfConfigDir_) {
    // Shares its handler with the mask, since a VLAN needs both a configuration and a mask and
    // either may come first.
    watch(vlanPhyIntfConfigDir_->config(), &VornTunnelArpFeatureInLifLabelSm::handleArpFeatureMask);
  }
  followChips(*vornStatus_);
  handleInitialized();
}

// A new machine has no masks yet. One that a host starts again by name requests those it has anew.
void VornTunnelArpFeatureInLifLabelSm::handleInitialized() {
  DUOLOG(8, "%s::%s", self, __func__);
  // Must precede the next line: once `initialized` is true, only keys recorded in mapperKey are
  // found, and those left from an earlier run are not among them.
  delArpFeatureValueMaskOnVlan(VlanIdOrNone::none, Fapmask::allFaps());
  initializedIs(true);
  for (const auto& [vlanId, mask] : arpFeatureMask()) handleArpFeatureMask(vlanId);
}

void VornTunnelArpFeatureInLifLabelSm::requestArpFeatureOnVlan(VlanId vlanId, InLifArpFeatureMask bits,
                                                               bool enable) {
  DUOLOG(8, "%s::%s( %s, %s, %s )", self, __func__, vlanId, bits, enable);
  const U32 current = arpFeatureMask(vlanId).value();
  // With mask 1, enabling 2 stores 3, and disabling 1 then leaves 2. Disabling 2 as well gives 0,
  // which removes the entry, so that the presence of an entry means some feature is on.
  if (const U32 mask = enable ? current | bits.value() : current & ~bits.value()) {
    arpFeatureMaskIs(vlanId, mask);
  } else {
    arpFeatureMaskDel(vlanId);
  }
}

void VornTunnelArpFeatureInLifLabelSm::handleArpFeatureMask(VlanId vlanId) {
  const auto vlanConfig = configOf(vlanId);
  const bool add = vlanConfig && arpFeatureMaskHas(vlanId);
  DUOLOG(8, "%s::%s( vlanId=%s ) vlanConfig=%s, add=%s", self, __func__, vlanId, vlanConfig, add);
  if (add) {
    addArpFeatureValueMaskOnVlan(vlanId, activeFapmask(), arpFeatureMask(vlanId));
  } else {
    // Covers all FAPs and not just the active ones, so that nothing stays behind on a FAP that has
    // become inactive.
    delArpFeatureValueMaskOnVlan(vlanId.value(), Fapmask::allFaps());
  }
}

void VornTunnelArpFeatureInLifLabelSm::addArpFeatureValueMaskOnVlan(VlanId vlanId, const Fapmask& fapmask,
                                                                    InLifArpFeatureMask value) {
  DUOLOG(8, "%s::%s( vlanId=%s, fapmask=%s, arpFeatureMaskValue=%s )", self, __func__, vlanId, fapmask,
         value);
  feature_.requestOnVlan(__func__, vlanId, fapmask, value.value());

  // As the requests go only on TCAMs that exist, the mapper is asked only for FAPs present.
  const Fapmask present = fapmask & vornStatus_->fapmask();
  // With FAPs 0 and 1 asked for and only 0 present, FAP 1 is traced here and gets no mapper entry.
  if (const Fapmask absent = fapmask - present) {
    ZEL_TRACE(0, self, "::", __func__, " vlanId=", vlanId, " leaves out the absent fapmask ", absent);
  }
  VlanTagToVsiMapperResult result;
  // The VSI takes the number of the VLAN, so tag 100 maps to VSI 100.
  result.vsiOrTagIs(vlanId.value());
  for (const Quillix::FapId fap : present) {
    const VlanTagToVsiMapperKey key = cpuMapperKey(vlanId, fap);
    ZEL_TRACE(8, self, "::", __func__, " requesting VLAN tqg to vsi mapping for key ", key.stringValue());
    vlanTagToVsiMapperConfig_->configIs(key, result);
    // Records the key as the machine's own, so that a later withdrawal can find it without
    // searching the whole mapper configuration.
    mapperKeyIs(key);
  }
}

void VornTunnelArpFeatureInLifLabelSm::addArpFeatureValueMaskOnAllVlans(const Fapmask& fapmask) {
  DUOLOG(8, "%s::%s( fapmask=%s )", self, __func__, fapmask);
  for (const auto& [vlanId, mask] : arpFeatureMask()) {
    // A VLAN without a configuration is passed over but keeps its mask. The watch on the
    // configuration makes its requests when one appears.
    if (configOf(vlanId)) addArpFeatureValueMaskOnVlan(vlanId, fapmask, mask);
  }
}

void VornTunnelArpFeatureInLifLabelSm::delArpFeatureValueMaskOnVlan(VlanIdOrNone vlanId,
                                                                    const Fapmask& fapmask) {
  DUOLOG(8, "%s::%s( vlanId=%s, fapmask=%s )", self, __func__, vlanId, fapmask);
  // For a single VLAN this ignores the mask, whereas the mapper keys below are filtered by it. The
  // two agree because a single VLAN is only ever passed here together with all FAPs.
  feature_.withdrawFromVlans(__func__, vlanId, fapmask);

  // The function name is captured because `__func__` inside the lambda would name the lambda's own
  // call operator.
  const auto withdrawIfCpuKey = [&, function = __func__](const VlanTagToVsiMapperKey& key) {
    if (!isCpuMapperKey(key, vlanId, fapmask)) return;
    ZEL_TRACE(8, self, "::", function, " deleting VLAN tag to vsi mapping for key ", key.stringValue());
    vlanTagToVsiMapperConfig_->configDel(key);
    mapperKeyDel(key);
  };
  if (!initialized()) {
    // What is left from before a restart is known only to the mapper. The machine's own keys are among it
    // when a host has cleared `initialized` by name.
    for (const auto& [key, result] : vlanTagToVsiMapperConfig_->config()) withdrawIfCpuKey(key);
    return;
  }
  for (const auto& [key, held] : mapperKey().from(lowestCpuKey(vlanId.value()))) {
    // Recorded keys order by VSI within the CPU port, so the first key of another VSI ends the
    // search for a single VLAN.
    if (vlanId != VlanIdOrNone::none && key.tagOrVsi() != vlanId.value()) break;
    withdrawIfCpuKey(key);
  }
}

void VornTunnelArpFeatureInLifLabelSm::handleFapmaskAdd(const Fapmask& fapmask) {
  addArpFeatureValueMaskOnAllVlans(fapmask);
}

void VornTunnelArpFeatureInLifLabelSm::handleFapmaskDelete(const Fapmask& fapmask) {
  // The feature masks themselves are kept, so handleFapmaskAdd can restore everything when the FAP
  // returns.
  delArpFeatureValueMaskOnVlan(VlanIdOrNone::none, fapmask);
}

void VornTunnelArpFeatureInLifLabelSm::handleInLifFeatStatus(const InLifFeatureKey& featKey) {
  if (inLifFeatStatus_) feature_.traceResponse(__func__, *inLifFeatStatus_, featKey);
}

// A missing directory looks like a VLAN without configuration, so in that case nothing is
// requested for any VLAN.
Ptr<const VlanPhyIntfConfigLib::VlanPhyIntfConfig> VornTunnelArpFeatureInLifLabelSm::configOf(
    VlanId vlanId) const {
  return vlanPhyIntfConfigDir_ ? vlanPhyIntfConfigDir_->config(vlanId) : nullptr;
}

}  // namespace Hardware::VornTunnel
