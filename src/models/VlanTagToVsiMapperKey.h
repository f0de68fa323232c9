// What a request to the VLAN-tag-to-VSI mapper is about: a tag or a VSI on an interface, in one direction,
// for one application.
#pragma once

#include "base/net/Encap.h"
#include "platform/chip/FapId.h"
#include "platform/chip/Vsi.h"

namespace Hardware::VornTunnel {

ZEL_ENUM(VlanTagToVsiMapperDirectionType, U8, ingress, egress)
ZEL_ENUM(VlanTagToVsiMapperAppType, U8, subIntf, vlanMapping, evpn, l2SubIntf, vxlanMlag, defaultMapping,
         pvlan, sviEgress, sviEgressNoOp, tapAggBrVnTagStrip, cpu, routedPort, portVlanOam)

class VlanTagToVsiMapperKey;

class VlanTagToVsiMapperNoAppKey {
  ZEL_VALUE(VlanTagToVsiMapperNoAppKey)
  ZEL_FIELD(intfId, Qenet::IntfId)
  ZEL_FIELD(tagOrVsi, Vorn::Vsi)
  ZEL_FIELD(outerTag, Bridging::VlanIdOrAnyOrNone)
  ZEL_FIELD(innerTag, Bridging::VlanIdOrNone)
  ZEL_FIELD(dir, VlanTagToVsiMapperDirectionType)
  ZEL_FIELD(subIntfId, Qenet::IntfId)
  ZEL_FIELD(outerTpid, Bridging::VlanTpid)
  ZEL_FIELD(innerTpid, Bridging::VlanTpid)
  ZEL_FIELD(untagged, bool)
  ZEL_FIELD(fapId, Vorn::FapId)

  VlanTagToVsiMapperNoAppKey(Qenet::IntfId intfId, Vorn::Vsi tagOrVsi, Bridging::VlanIdOrAnyOrNone outerTag,
                             Bridging::VlanIdOrNone innerTag, VlanTagToVsiMapperDirectionType dir)
      : intfId_(intfId), tagOrVsi_(tagOrVsi), outerTag_(outerTag), innerTag_(innerTag), dir_(dir) {}

  VlanTagToVsiMapperKey vlanTagToVsiMapperKey(VlanTagToVsiMapperAppType app) const;

  // Texts for people; operator<< writes the one that can be read back. The first leaves out the fields that
  // have their defaults, the second only the TPIDs.
  virtual Pilko::String stringValue() const { return text(""); }
  virtual Pilko::String longStringValue() const { return longText(""); }

 protected:
  Pilko::String shortText() const;
  Pilko::String text(std::string_view appText) const;
  Pilko::String longText(std::string_view appText) const;
};

class VlanTagToVsiMapperKey final : public VlanTagToVsiMapperNoAppKey {
  using App = VlanTagToVsiMapperAppType;

  ZEL_VALUE(VlanTagToVsiMapperKey)
  ZEL_FIELD(app, App)

  VlanTagToVsiMapperKey(Qenet::IntfId intfId, Vorn::Vsi tagOrVsi, Bridging::VlanIdOrAnyOrNone outerTag,
                        Bridging::VlanIdOrNone innerTag, VlanTagToVsiMapperDirectionType dir, App app)
      : VlanTagToVsiMapperNoAppKey(intfId, tagOrVsi, outerTag, innerTag, dir), app_(app) {}

  // An untagged ingress key has no outer tag and ignores the TPIDs; an egress key keeps what it is given. The
  // caller sets the FAP, if the key is to have one.
  static VlanTagToVsiMapperKey newIngressKey(Qenet::IntfId intfId, Bridging::VlanIdOrAnyOrNone outerTag,
                                             Bridging::VlanIdOrNone innerTag, bool untagged, App app);
  static VlanTagToVsiMapperKey newSubIntfIngressKey(Qenet::IntfId intfId, Qenet::IntfId subIntfId,
                                                    Bridging::VlanIdOrAnyOrNone outerTag,
                                                    Bridging::VlanTpid outerTpid,
                                                    Bridging::VlanIdOrNone innerTag,
                                                    Bridging::VlanTpid innerTpid, bool untagged, App app);
  static VlanTagToVsiMapperKey newEgressKey(Qenet::IntfId intfId, Vorn::Vsi vsi,
                                            Bridging::VlanIdOrAnyOrNone outerTag,
                                            Bridging::VlanIdOrNone innerTag, bool untagged, App app);
  static VlanTagToVsiMapperKey newSubIntfEgressKey(Qenet::IntfId intfId, Qenet::IntfId subIntfId,
                                                   Vorn::Vsi vsi, Bridging::VlanIdOrAnyOrNone outerTag,
                                                   Bridging::VlanTpid outerTpid,
                                                   Bridging::VlanIdOrNone innerTag,
                                                   Bridging::VlanTpid innerTpid, bool untagged, App app);

  VlanTagToVsiMapperNoAppKey vlanTagToVsiMapperNoAppKey() const { return *this; }
  Qenet::Dot1qEncap dot1qEncap() const { return {static_cast<U16>(tagOrVsi().value()), innerTag()}; }

  bool isUnmatchedSubIntf() const {
    return isSubIntfIngress() && tagOrVsi() == Bridging::VlanIdOrAnyOrNone::any;
  }
  bool isUntaggedSubIntf() const { return isSubIntfIngress() && untagged(); }

  Pilko::String shortStringValue() const { return '(' + shortText() + ')'; }
  Pilko::String stringValue() const override { return text(appText()); }
  Pilko::String longStringValue() const override { return longText(appText()); }

 private:
  bool isSubIntfIngress() const;
  Pilko::String appText() const;
};

}  // namespace Hardware::VornTunnel
