// A request that adds or deletes one egress exact-match entry. On the first generation it is a register, and
// the variant selects the table where a chip has two. On the second the variant selects the entry's format,
// which `entryType`, `appId`, `resultType` and `vmv` tell the chip. `key`, `payload` and `entry` span the
// fields within them, discriminators included.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class EsemMgmtReq : public Accessors::Table<EsemMgmtReq, /*bytes=*/24> {
  VORN_ACCESSOR(EsemMgmtReq)
  VORN_RECOGNISER(EsemMgmtReq)

  // The second generation's entry formats.
  enum Variant : U8 {
    forwardingDomainAc = 0,
    vlanAc = 1,
    tcpMss = 2,
    dualHomed = 3,
    secondVlanAc = 4,  // `vlanAc` under another result type
    reducedAc = 5,
    outLifEncap = 6,  // only on the BCM88850 and BCM88859
  };

  // First generation.
  VORN_FIELD(esem0AgeStatus, Esem0AgeStatus, U8)
  VORN_FIELD(esem0Key, Esem0Key, U64)
  VORN_FIELD(esem0Payload, Esem0Payload, U32)
  VORN_FIELD(esem0RefreshedByDsp, Esem0RefreshedByDsp, U8)
  VORN_FIELD(esem0ReservedLow, Esem0ReservedLow, U8)
  VORN_FIELD(esem0Self, Esem0Self, U8)
  VORN_FIELD(esem0Stamp, Esem0Stamp, U8)
  VORN_FIELD(esem0Type, Esem0Type, U8)
  VORN_FIELD(esem1AgeStatus, Esem1AgeStatus, U8)
  VORN_FIELD(esem1Key, Esem1Key, U64)
  VORN_FIELD(esem1Payload, Esem1Payload, U32)
  VORN_FIELD(esem1RefreshedByDsp, Esem1RefreshedByDsp, U8)
  VORN_FIELD(esem1ReservedLow, Esem1ReservedLow, U8)
  VORN_FIELD(esem1Self, Esem1Self, U8)
  VORN_FIELD(esem1Stamp, Esem1Stamp, U8)
  VORN_FIELD(esem1Type, Esem1Type, U8)
  VORN_FIELD(esemAgeStatus, EsemAgeStatus, U8)
  VORN_FIELD(esemKey, EsemKey, U64)
  VORN_FIELD(esemKeyCvid, EsemKeyCvid, U16)
  VORN_FIELD(esemKeyDbId, EsemKeyDbId, U8)
  VORN_FIELD(esemKeyVd, EsemKeyVd, U16)
  VORN_FIELD(esemKeyVsi, EsemKeyVsi, U16)
  VORN_FIELD(esemPayload, EsemPayload, U32)
  VORN_FIELD(esemRefreshedByDsp, EsemRefreshedByDsp, U8)
  VORN_FIELD(esemReservedLow, EsemReservedLow, U8)
  VORN_FIELD(esemSelf, EsemSelf, U8)
  VORN_FIELD(esemStamp, EsemStamp, U8)
  VORN_FIELD(esemType, EsemType, U8)

  // Second generation.
  VORN_FIELD(actionProfile, ActionProfile, U8)
  VORN_FIELD(address, Address, U32)
  VORN_READ_ONLY_FIELD(appId, AppId, U8)
  VORN_FIELD(command, Command, U16)
  VORN_FIELD(cVid, CVid, U16)
  VORN_FIELD(dualHoming, DualHoming, U32)
  VORN_FIELD(egressLastLayer, EgressLastLayer, U8)
  VORN_FIELD(encap1QosModel, Encap1QosModel, U8)
  VORN_FIELD(encapDestination, EncapDestination, U64)
  VORN_FIELD(encapQosModel, EncapQosModel, U8)
  VORN_FIELD(entry, Entry, Raw256)
  VORN_READ_ONLY_FIELD(entryType, EntryType, U8)
  VORN_FIELD(esemLocalOutLif, EsemLocalOutLif, U32)
  VORN_FIELD(fodo, Fodo, U32)
  VORN_FIELD(found, Found, U8)
  VORN_FIELD(fwdDomainNwkName, FwdDomainNwkName, U32)
  VORN_FIELD(globInLif, GlobInLif, U32)
  VORN_FIELD(hits, Hits, U8)
  VORN_FIELD(key, Key, U64)
  VORN_FIELD(nwkQosIdx, NwkQosIdx, U16)
  VORN_FIELD(outLifProfile, OutLifProfile, U8)
  VORN_FIELD(payload, Payload, Raw128)
  VORN_FIELD(prefixNum, PrefixNum, U8)
  VORN_FIELD(remarkProfile, RemarkProfile, U8)
  VORN_READ_ONLY_FIELD(resultType, ResultType, U8)
  VORN_FIELD(statObjectCmd, StatObjectCmd, U8)
  VORN_FIELD(statObjectId, StatObjectId, U32)
  VORN_FIELD(tcpSynMss, TcpSynMss, U16)
  VORN_FIELD(tcpSynMssV6, TcpSynMssV6, U16)
  VORN_READ_ONLY_FIELD(tid, Tid, U8)
  VORN_FIELD(vlanDomain, VlanDomain, U16)
  VORN_FIELD(vlanEditProfile, VlanEditProfile, U8)
  VORN_FIELD(vlanEditVid1, VlanEditVid1, U16)
  VORN_FIELD(vlanEditVid2, VlanEditVid2, U16)
  VORN_READ_ONLY_FIELD(vmv, Vmv, U8)
  VORN_FIELD(wayIndex, WayIndex, U8)
  VORN_FIELD(zeroPadding, ZeroPadding, U8)
};

}  // namespace Hardware
