/*
 * Builds mapper keys and their texts. The sub-interface builders first run the plain builder of
 * the same direction and then pass the key through onSubIntf, so the rules for tags and `untagged`
 * stand in one place per direction. The base class lays out the texts and takes the application's
 * part as an argument, so keys with and without an application print in the same form.
 */
#include "models/VlanTagToVsiMapperKey.h"

#include "base/zel/Assert.h"

namespace Hardware::VornTunnel {
namespace {

using Bridging::VlanIdOrAnyOrNone;
using Bridging::VlanIdOrNone;
using Bridging::VlanTpid;
using Qenet::IntfId;
using Key = VlanTagToVsiMapperKey;
using enum VlanTagToVsiMapperDirectionType;

// Works on its own copy of the key. The id must be that of a sub-interface or of a pseudowire
// service interface; a plain interface id fails the assertion.
Key onSubIntf(Key key, IntfId subIntfId, VlanTpid outerTpid, VlanTpid innerTpid) {
  ZEL_ASSERT_AS(
      Qenet::SubIntfId::isSubIntfId(subIntfId) || Qenet::PseudowireIntfId::isPwServiceIntfId(subIntfId),
      "Qenet::SubIntfId::isSubIntfId( subIntfId ) || "
      "Qenet::PseudowireIntfId::isPwServiceIntfId( subIntfId )");
  key.subIntfIdIs(subIntfId);
  key.outerTpidIs(outerTpid);
  key.innerTpidIs(innerTpid);
  return key;
}

}  // namespace

Key VlanTagToVsiMapperNoAppKey::vlanTagToVsiMapperKey(VlanTagToVsiMapperAppType app) const {
  Key key;
  // Assigning through the base reference copies the shared fields together and leaves the
  // application alone, so a field added to the base class is carried over without a change here.
  static_cast<VlanTagToVsiMapperNoAppKey&>(key) = *this;
  key.appIs(app);
  return key;
}

Pilko::String VlanTagToVsiMapperNoAppKey::shortText() const {
  return Zel::join({intfId_, " ", dir_, untagged_ ? " untagged " : " tagged ", tagOrVsi_});
}

// A field at its default is left out, so a missing TPID in the text means dot1q, and a missing tag
// means none.
Pilko::String VlanTagToVsiMapperNoAppKey::text(std::string_view appText) const {
  Pilko::String all = Zel::join({"< ", shortText(), appText});
  if (!subIntfId_.empty()) all += Zel::join({" | subIntf ", subIntfId_});
  if (outerTpid_ != VlanTpid::dot1q) all += Zel::join({" | outerTPID 0x", Zel::Hex{outerTpid_.value()}});
  if (outerTag_ != VlanIdOrAnyOrNone::none) all += Zel::join({" | outerTag ", outerTag_});
  if (innerTpid_ != VlanTpid::dot1q) all += Zel::join({" | innerTPID 0x", Zel::Hex{innerTpid_.value()}});
  if (innerTag_ != VlanIdOrNone::none) all += Zel::join({" | innerTag", innerTag_});
  if (fapId_ != Vorn::FapId::null()) all += Zel::join({" | fap ", fapId_});
  return all + " >";
}

// Two keys that differ in nothing but their TPIDs print alike here; text() tells them apart.
Pilko::String VlanTagToVsiMapperNoAppKey::longText(std::string_view appText) const {
  return Zel::join({"< VlanTagToVsiMapperKey", " [ intf ", intfId_, " | tagOrVsi ", tagOrVsi_, " | outTag ",
                    outerTag_, " | inTag ", innerTag_, " | dir ", dir_, " | subIntf ", subIntfId_,
                    " | untagged ", untagged_, " | fapId ", fapId_, appText, " ] >"});
}

Key Key::newIngressKey(IntfId intfId, VlanIdOrAnyOrNone outerTag, VlanIdOrNone innerTag, bool untagged,
                       App app) {
  // The tag goes into tagOrVsi even when the key is untagged: tag 100 gives tagOrVsi 100 with
  // outerTag 100 if tagged, and tagOrVsi 100 with a default outerTag if not. isUnmatchedSubIntf()
  // relies on this, as it looks for `any` in tagOrVsi.
  Key key(intfId, outerTag.value(), untagged ? VlanIdOrAnyOrNone() : outerTag, innerTag, ingress, app);
  key.untaggedIs(untagged);
  return key;
}

Key Key::newSubIntfIngressKey(IntfId intfId, IntfId subIntfId, VlanIdOrAnyOrNone outerTag, VlanTpid outerTpid,
                              VlanIdOrNone innerTag, VlanTpid innerTpid, bool untagged, App app) {
  // With both TPIDs reset, untagged requests that differ only in TPID give equal keys and so meet
  // in the same map entry.
  if (untagged) outerTpid = innerTpid = VlanTpid::dot1q;
  return onSubIntf(newIngressKey(intfId, outerTag, innerTag, untagged, app), subIntfId, outerTpid, innerTpid);
}

Key Key::newEgressKey(IntfId intfId, Vorn::Vsi vsi, VlanIdOrAnyOrNone outerTag, VlanIdOrNone innerTag,
                      bool untagged, App app) {
  Key key(intfId, vsi, outerTag, innerTag, egress, app);
  key.untaggedIs(untagged);
  return key;
}

Key Key::newSubIntfEgressKey(IntfId intfId, IntfId subIntfId, Vorn::Vsi vsi, VlanIdOrAnyOrNone outerTag,
                             VlanTpid outerTpid, VlanIdOrNone innerTag, VlanTpid innerTpid, bool untagged,
                             App app) {
  return onSubIntf(newEgressKey(intfId, vsi, outerTag, innerTag, untagged, app), subIntfId, outerTpid,
                   innerTpid);
}

// The direction counts as well as the application: an egress key of a sub-interface is neither
// unmatched nor untagged to the two public checks built on this.
bool Key::isSubIntfIngress() const {
  return dir() == ingress && (app_ == App::subIntf || app_ == App::l2SubIntf);
}

Pilko::String Key::appText() const { return Zel::join({" | app ", app_}); }

}  // namespace Hardware::VornTunnel
