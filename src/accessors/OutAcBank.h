// One entry of an out-AC bank of the egress encapsulation database (EEDB).
// First generation: variant 0 is the raw entry, 1 a pair of attachment circuits, 2 a link-layer (ARP) entry.
// Nothing in the entry is written or checked to tell them apart.
// Second generation: variants 0 and 3 are an AC entry, 1 and 2 a MAC entry, 4 an AC entry with a next out-LIF
// pointer. The result type tells the variant: a new entry gets it, an existing one must hold it.
#pragma once

#include "accessors/engine/Table.h"

namespace Hardware {

class OutAcBank : public Accessors::Table<OutAcBank, /*bytes=*/80> {
  VORN_ACCESSOR(OutAcBank)
  VORN_RECOGNISER(OutAcBank)

  // First generation: the raw entry.
  VORN_FIELD(eedbBankData, EedbBankData, Raw128)

  // First generation: the AC pair. AC0 is the even out-AC index and AC1 the odd one.
  VORN_FIELD(ac0ActionPcpDeiProfile, Ac0ActionPcpDeiProfile, U8)
  VORN_FIELD(ac0ActionVid1, Ac0ActionVid1, U16)
  VORN_FIELD(ac0ActionVid2, Ac0ActionVid2, U16)
  VORN_FIELD(ac0ActionVlanEditProfile, Ac0ActionVlanEditProfile, U8)
  VORN_FIELD(ac0ActionOamLifSet, Ac0ActionOamLifSet, U8)
  VORN_FIELD(ac0ActionOutlifProfile, Ac0ActionOutlifProfile, U8)
  VORN_FIELD(ac0ActionDrop, Ac0ActionDrop, U8)
  VORN_FIELD(ac0ActionUseAsDataBit, Ac0ActionUseAsDataBit, U8)
  VORN_FIELD(ac0EntryFormat, Ac0EntryFormat, U8)
  VORN_FIELD(ac1ActionPcpDeiProfile, Ac1ActionPcpDeiProfile, U8)
  VORN_FIELD(ac1ActionVid1, Ac1ActionVid1, U16)
  VORN_FIELD(ac1ActionVid2, Ac1ActionVid2, U16)
  VORN_FIELD(ac1ActionVlanEditProfile, Ac1ActionVlanEditProfile, U8)
  VORN_FIELD(ac1ActionOamLifSet, Ac1ActionOamLifSet, U8)
  VORN_FIELD(ac1ActionOutlifProfile, Ac1ActionOutlifProfile, U8)
  VORN_FIELD(ac1ActionDrop, Ac1ActionDrop, U8)
  VORN_FIELD(ac1ActionUseAsDataBit, Ac1ActionUseAsDataBit, U8)
  VORN_FIELD(ac1EntryFormat, Ac1EntryFormat, U8)
  VORN_FIELD(acPlusDataEntry, AcPlusDataEntry, U8)
  VORN_FIELD(acEntryFormat, AcEntryFormat, U8)

  // First generation: the link-layer entry.
  VORN_FIELD(arpLlActionNextOutLifLsb, ArpLlActionNextOutLifLsb, U8)
  VORN_FIELD(arpLlActionNextOutLifValid, ArpLlActionNextOutLifValid, U8)
  VORN_FIELD(arpLlActionVsi, ArpLlActionVsi, U16)
  VORN_FIELD(arpLlActionVsiValid, ArpLlActionVsiValid, U8)
  VORN_FIELD(arpLlActionMac, ArpLlActionMac, U64)
  VORN_FIELD(arpLlActionRemarkProfile, ArpLlActionRemarkProfile, U8)
  VORN_FIELD(arpLlActionOamLifSet, ArpLlActionOamLifSet, U8)
  VORN_FIELD(arpLlActionOutlifProfile, ArpLlActionOutlifProfile, U8)
  VORN_FIELD(arpLlActionActionIdentifier, ArpLlActionActionIdentifier, U8)
  VORN_FIELD(arpLlActionDrop, ArpLlActionDrop, U8)
  VORN_FIELD(arpLlActionNativeLl, ArpLlActionNativeLl, U8)
  VORN_FIELD(arpLlActionReserved, ArpLlActionReserved, U8)
  VORN_FIELD(arpLlEntryFormat, ArpLlEntryFormat, U8)

  // Second generation.
  VORN_FIELD(mdbEntry, MdbEntry, Raw256)
  VORN_FIELD(nextOutlifPointer, NextOutlifPointer, U32)
  VORN_FIELD(eedbLlExtraData, EedbLlExtraData, U16)
  VORN_FIELD(esemCommand, EsemCommand, U8)
  VORN_FIELD(statObjectId, StatObjectId, U32)
  VORN_FIELD(statObjectCmd, StatObjectCmd, U8)
  VORN_FIELD(protectionPointer, ProtectionPointer, U32)
  VORN_FIELD(protectionPath, ProtectionPath, U8)
  VORN_FIELD(oamLifSet, OamLifSet, U8)
  VORN_FIELD(nwkQosIdx, NwkQosIdx, U16)
  VORN_FIELD(egressLastLayer, EgressLastLayer, U8)
  VORN_FIELD(outLifProfile, OutLifProfile, U8)
  VORN_FIELD(encapQosModel, EncapQosModel, U8)
  VORN_FIELD(remarkProfile, RemarkProfile, U8)
  VORN_FIELD(vlanEditProfile, VlanEditProfile, U8)
  VORN_FIELD(actionProfile, ActionProfile, U8)
  VORN_FIELD(vlanEditVid1, VlanEditVid1, U16)
  VORN_FIELD(vlanEditVid2, VlanEditVid2, U16)
  VORN_FIELD(rawData, RawData, U64)
  VORN_FIELD(l2Mac, L2Mac, U64)
  VORN_READ_ONLY_FIELD(resultType, ResultType, U8)
};

}  // namespace Hardware
