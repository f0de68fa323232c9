// The values in which the pseudowire cross-connect speaks of its attachment circuits (ACs).
//
// `retryCnt` and `bump` wrap, and take part in equality: raising one and storing the value again makes the
// collection's watchers try again, though nothing else has changed.
#pragma once

#include "base/net/Encap.h"
#include "platform/agent/Evec.h"
#include "platform/agent/Ivec.h"
#include "platform/chip/DestinationId.h"
#include "platform/chip/Outlif.h"

namespace Hardware::VornTunnel {

// Two of the error reasons are not errors: acProgrammingNotReady and acProgrammingSuccess.
// PwxAcStatusInfo::hwStatus() reports each of the others as failed.
ZEL_ENUM(PwxDirectionType, U8, pwxIngress, pwxEgress)
ZEL_ENUM(PwxConnMode, U8, localRemote, localLocal)
ZEL_ENUM(PwxAcType, U8, vlanBased, portBased)
ZEL_ENUM(PwxAcErrorReason, U8, acProgrammingNotReady, missingDecapInfo, missingPwAdjGroupId,
         missingPwDecapDest, missingConnMode, missingLocalLocalPeer, missingPortMap, missingEncapMap,
         invalidEncapHwFecId, invalidNetEncap, inLifAllocationFailed, isemAllocationFailed,
         outAcAllocationFailed, esemAllocationFailed, hwFecIdNotProgrammed, glemAllocationFailed,
         lemAllocationFailed, iveAllocationFailed, eveAllocationFailed, acProgrammingSuccess)

class PwxAcDirection {
  // The AC and the direction together make up the key, so the two directions of one AC are
  // configured and reported apart.
  ZEL_VALUE(PwxAcDirection, .hashing = Zel::Hashing::fieldWidths)
  ZEL_FIELD(acIntfEncap, Gondi::IntfEncap)
  ZEL_FIELD(direction, PwxDirectionType)
  ZEL_OVERLOAD(stringValue, Pilko::String() const)

  PwxAcDirection(const Gondi::IntfEncap& acIntfEncap, PwxDirectionType direction)
      : acIntfEncap_(acIntfEncap), direction_(direction) {}

  // The AC and the direction, joined by a hyphen.
  Pilko::String stringValue() const;
};

class PwxAcConfigInfo {
  ZEL_VALUE(PwxAcConfigInfo, .ordered = false, .hashing = Zel::Hashing::fieldWidths)
  ZEL_FIELD(acDir, PwxAcDirection)
  ZEL_FIELD(lagId, Qenet::IntfId)
  ZEL_FIELD(fwdInfo, Gondi::ServiceIntfFwdInfo)
  ZEL_FIELD(retryCnt, U32)
  ZEL_FUNCTIONS(isLagMember, parentIntfEncap)

  explicit PwxAcConfigInfo(const PwxAcDirection& acDir) : acDir_(acDir) {}

  // Changes this object only, so the record must be stored again before watchers see it. Returns
  // the new count; after 0xffffffff comes 0.
  U32 retryCntInc(U32 amount = 1) { return retryCnt_ += amount; }
  // False for an empty LAG id, and also where the LAG id is the AC's own interface. With lagId
  // Port-Channel5, an AC on Ethernet1 is a member, and an AC on Port-Channel5 itself is not.
  bool isLagMember() const;
  // The AC's tags on its LAG, if it is a member of one, or else on its own interface.
  Gondi::IntfEncap parentIntfEncap() const;
};

// The records lie in shared memory in this very layout. PwxSharedMaps.h asserts a size of 40
// bytes, so a new field that alters the size stops the build there, and the processes that read
// the table have to follow the change.
class PwxAcStatusInfo {
  ZEL_VALUE(PwxAcStatusInfo, .hashable = false, .ordered = false)
  ZEL_FIELD(key, PwxAcDirection)
  ZEL_FIELD(hwErrorReason, PwxAcErrorReason)
  ZEL_FUNCTIONS(hwStatus)

  PwxAcStatusInfo(const PwxAcDirection& key, PwxAcErrorReason hwErrorReason)
      : key_(key), hwErrorReason_(hwErrorReason) {}

  // Worked out from the reason at each call and not stored, so the two cannot disagree: success
  // gives programmed, not ready gives pending, and the rest give failed.
  Gondi::EncapHwStatus hwStatus() const;
};

// What the command line shows of an AC's destination.
class PwxAcDestCliInfo {
  // This too is a shared-memory record, with an asserted size of 48 bytes. The constructor sets
  // the key alone; the other fields are filled in afterwards.
  ZEL_VALUE(PwxAcDestCliInfo, .hashable = false, .ordered = false)
  ZEL_FIELD(key, Gondi::IntfEncap)
  ZEL_FIELD(globalOutLif, Vorn::Outlif)
  ZEL_FIELD(hwFecId, U64)
  ZEL_FIELD(useGlobalOutLif, bool)

  explicit PwxAcDestCliInfo(const Gondi::IntfEncap& key) : key_(key) {}
};

// The cross-connect of one AC.
class PwxPortAcInfo {
  // The constructor takes each field except bump. A record built afresh therefore does not carry
  // on the count of the stored one; to force another try, copy the stored record and raise its
  // bump.
  ZEL_VALUE(PwxPortAcInfo, .ordered = false, .hashing = Zel::Hashing::fieldWidths)
  ZEL_FIELD(sourceIntfEncap, Gondi::IntfEncap)
  ZEL_FIELD(destIntfEncap, Gondi::IntfEncap)
  ZEL_FIELD(fwdInfo, Gondi::ServiceIntfFwdInfo)
  ZEL_FIELD(dstPwEncapHwFecId, U64)
  ZEL_FIELD(isLocalLocal, bool)
  ZEL_FIELD(retainOuterCos, bool)
  ZEL_FIELD(retainInnerCos, bool)
  ZEL_FIELD(bump, U32)

  PwxPortAcInfo(const Gondi::IntfEncap& sourceIntfEncap, const Gondi::IntfEncap& destIntfEncap,
                const Gondi::ServiceIntfFwdInfo& fwdInfo, U64 dstPwEncapHwFecId, bool isLocalLocal,
                bool retainOuterCos, bool retainInnerCos)
      : sourceIntfEncap_(sourceIntfEncap),
        destIntfEncap_(destIntfEncap),
        fwdInfo_(fwdInfo),
        dstPwEncapHwFecId_(dstPwEncapHwFecId),
        isLocalLocal_(isLocalLocal),
        retainOuterCos_(retainOuterCos),
        retainInnerCos_(retainInnerCos) {}

  // Returns the raised value. As with retryCntInc(), nothing happens until the record is stored
  // again.
  U32 bumpInc(U32 amount = 1) { return bump_ += amount; }
};

class PwxAcDecapInfo {
  // Neither hashable nor ordered, so it serves as a map's value and not as a key; PwxAcDecapConfig
  // finds it by its acIntfEncap.
  ZEL_VALUE(PwxAcDecapInfo, .hashable = false, .ordered = false)
  ZEL_FIELD(acIntfEncap, Gondi::IntfEncap)
  ZEL_FIELD(fwdInfo, Gondi::ServiceIntfFwdInfo)
  ZEL_FIELD(acHwFecId, U64)
  ZEL_FIELD(pwIntfEncap, Gondi::IntfEncap)
  ZEL_FIELD(hasSingleAcDest, bool)
  ZEL_FIELD(hasGlobalOutlif, bool)
  ZEL_FIELD(bump, U32)

  PwxAcDecapInfo(const Gondi::IntfEncap& acIntfEncap, const Gondi::ServiceIntfFwdInfo& fwdInfo, U64 acHwFecId,
                 const Gondi::IntfEncap& pwIntfEncap, bool hasSingleAcDest, bool hasGlobalOutlif)
      : acIntfEncap_(acIntfEncap),
        fwdInfo_(fwdInfo),
        acHwFecId_(acHwFecId),
        pwIntfEncap_(pwIntfEncap),
        hasSingleAcDest_(hasSingleAcDest),
        hasGlobalOutlif_(hasGlobalOutlif) {}

  U32 bumpInc(U32 amount = 1) { return bump_ += amount; }
};

// Made from the AC alone. The forwarding information and the out-LIF keep their initial values
// until they are set.
class PwxAcDestInfo {
  ZEL_VALUE(PwxAcDestInfo, .hashable = false, .ordered = false)
  ZEL_FIELD(acIntfEncap, Gondi::IntfEncap)
  ZEL_FIELD(fwdInfo, Gondi::ServiceIntfFwdInfo)
  ZEL_FIELD(acOutLif, Vorn::Outlif)

  explicit PwxAcDestInfo(const Gondi::IntfEncap& acIntfEncap) : acIntfEncap_(acIntfEncap) {}
};

// The constructor takes the outcome and the FEC id together, so a reader of PwxAcDestStatus gets
// both from one record.
class PwxAcDestHwFec {
  ZEL_VALUE(PwxAcDestHwFec, .hashable = false, .ordered = false)
  ZEL_FIELD(acIntfEncap, Gondi::IntfEncap)
  ZEL_FIELD(status, PwxAcErrorReason)
  ZEL_FIELD(hwFecId, U64)

  PwxAcDestHwFec(const Gondi::IntfEncap& acIntfEncap, PwxAcErrorReason status, U64 hwFecId)
      : acIntfEncap_(acIntfEncap), status_(status), hwFecId_(hwFecId) {}
};

// An AC's receive and transmit settings, as a mapper request carries them.
class PwxAcRxTxInfo {
 public:
  // All ones stands for no counter. counterIndex starts with this value, so an index of 0 is not
  // mistaken for a missing one.
  static constexpr U32 nullCounterIndex() { return 0xffffffff; }

  // Only isLocalLocal is given at construction. The other fields start from their defaults, and
  // the two validity tests tell whether a profile has been set.
  ZEL_VALUE(PwxAcRxTxInfo, .hashing = Zel::Hashing::fieldWidths)
  ZEL_FIELD(isLocalLocal, bool)
  ZEL_FIELD(destId, Vorn::DestinationId)
  ZEL_FUNCTIONS(nullCounterIndex)
  ZEL_FIELD(counterIndex, U32, nullCounterIndex())
  ZEL_FIELD(iveProfile, Vorn::IveProfile)
  ZEL_FUNCTIONS(iveProfileValid)
  ZEL_FIELD(ivecHwIndex, U16)
  ZEL_FIELD(eveProfile, Vorn::EveProfile)
  ZEL_FUNCTIONS(eveProfileValid)
  ZEL_FIELD(editVid1, U16)
  ZEL_FIELD(editVid2, U16)
  ZEL_FIELD(useGlobalOutLif, bool)

  explicit PwxAcRxTxInfo(bool isLocalLocal) : isLocalLocal_(isLocalLocal) {}
  PwxAcRxTxInfo(const char*) = delete;  // it would be taken for the flag, not for a text

  // A profile counts as valid if it is anything but null; whether the hardware holds it is not
  // asked.
  bool iveProfileValid() const { return iveProfile_ != Vorn::IveProfile::null; }
  bool eveProfileValid() const { return eveProfile_ != Vorn::EveProfile::null; }
};

}  // namespace Hardware::VornTunnel
