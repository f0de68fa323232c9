/*
 * Works out what the pseudowire values do not store: a direction's text, an AC's LAG membership
 * and parent, and its hardware state.
 */
#include "models/PwxTypes.h"

namespace Hardware::VornTunnel {

Pilko::String PwxAcDirection::stringValue() const { return Zel::format("%s-%s", {acIntfEncap_, direction_}); }

bool PwxAcConfigInfo::isLagMember() const {
  return !lagId_.empty() && lagId_ != acDir_.acIntfEncap().intfId();
}

Gondi::IntfEncap PwxAcConfigInfo::parentIntfEncap() const {
  return isLagMember() ? Gondi::IntfEncap(lagId_, acDir_.acIntfEncap().encap()) : acDir_.acIntfEncap();
}

Gondi::EncapHwStatus PwxAcStatusInfo::hwStatus() const {
  switch (hwErrorReason_) {
    case PwxAcErrorReason::acProgrammingSuccess: return Gondi::EncapHwStatus::programmed;
    case PwxAcErrorReason::acProgrammingNotReady: return Gondi::EncapHwStatus::pending;
    // Takes in each reason not named above, so a newly added one counts as failed.
    default: return Gondi::EncapHwStatus::failed;
  }
}

}  // namespace Hardware::VornTunnel
