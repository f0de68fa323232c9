#include "commands/TcamActions.h"

#include "accessors/Ip6VrfSelectionTcamAction.h"
#include "accessors/Ipv4TtTcamAction.h"
#include "accessors/IrppCrossStageVar2.h"
#include "accessors/TcamActionTable.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"

ZEL_SOURCE("SchanCmdTypes")

namespace Hardware::VornTunnel {
namespace {

using VornTcam::Database;
using VxlanType = TunnelTerminationVxlanTunnelType;

constexpr U32 vrfIdBits = 12;

// The forms of an IPv6 basic entry, which its result type tells apart.
struct Ip6EntryForm {
  U8 variant;
  Field inLifField;
  VxlanType vxlanType;
};
constexpr Ip6EntryForm plainForm{IrppCrossStageVar2::plain, Field::inLif, VxlanType::v6VxlanTunnelNone};
constexpr Ip6EntryForm vxlanForm{IrppCrossStageVar2::vxlan, Field::vxlanInLif, VxlanType::v6VxlanTunnel};
constexpr Ip6EntryForm holloForm{IrppCrossStageVar2::vxlanHollo, Field::vxlanHolloInLif,
                                 VxlanType::v6VxlanHolloTunnel};

// Clears `word` and starts an entry in it.
template <class Layout>
Layout newEntryIn(ChipType chipType, U32* word, U8 variant = defaultVariant) {
  *word = 0;
  return Layout(chipType, reinterpret_cast<U8*>(word), sizeof *word, /*existing=*/false, variant);
}

// How far a basic entry of `width` bits lies from the bottom of its action.
U32 shiftOf(ChipType chipType, U32 width) {
  return TcamActionTable::WithStorage(chipType, defaultVariant).actionLen() - width;
}

void storeAction(ChipType chipType, U8* buf, U32 action) {
  TcamActionTable(chipType, buf, tcamActionEntrySize(chipType), /*existing=*/false, defaultVariant)
      .actionIs(action);
}

U32 actionAt(ChipType chipType, const U8* buf, U16 len) {
  return TcamActionTable(chipType, const_cast<U8*>(buf), len, /*existing=*/true, defaultVariant).action();
}

TcamActionInfo decodeIpv4TtBasicEntry(ChipType chipType, U32 action) {
  U32 word;
  const auto entry = newEntryIn<Ipv4TtTcamAction>(chipType, &word);
  word = action >> shiftOf(chipType, entry.inLifLen());
  return {entry.inLif(), VxlanType::v6VxlanTunnelNone};
}

TcamActionInfo decodeIpv6MpTtBasicEntry(ChipType chipType, U32 action) {
  U32 word;
  const auto entry = newEntryIn<IrppCrossStageVar2>(chipType, &word, plainForm.variant);
  word = action >> shiftOf(chipType, entry.inLifLen() + entry.resultTypeLen());
  for (const Ip6EntryForm& form : {vxlanForm, holloForm}) {
    const IrppCrossStageVar2::WithStorage sample(chipType, form.variant);
    if (entry.resultType() == sample.resultType()) return {entry.inLif(), form.vxlanType};
  }
  return {entry.inLif(), plainForm.vxlanType};
}

}  // namespace

U16 tcamActionEntrySize(ChipType chipType) {
  return TcamActionTable::tableWidth(chipType, defaultVariant) * sizeof(U32);
}

U32 formatIpv4TtBasicEntry(ChipType chipType, U32 inLif, U32* out) {
  auto entry = newEntryIn<Ipv4TtTcamAction>(chipType, out);
  entry.inLifIs(inLif);
  return entry.inLifLen();
}

U32 formatIpv6MpTtBasicEntry(ChipType chipType, U32 inLif, bool v6VxlanTunnel, VxlanType vxlanTunnelType,
                             U32* out) {
  const Ip6EntryForm& form =
      !v6VxlanTunnel ? plainForm : (vxlanTunnelType == holloForm.vxlanType ? holloForm : vxlanForm);
  auto entry = newEntryIn<IrppCrossStageVar2>(chipType, out, form.variant);
  const U32 inLifField = fieldId(form.inLifField);
  entry.setField64(inLifField, inLif);
  ZEL_SASSERT_AS(entry.fieldOffset(inLifField) == 0, "irppCrossStageVar2.fieldOffset( inLifField ) == 0",
                 "IRPP_CROSS_STAGE_VAR_2 does not start with InLif");
  ZEL_SASSERT_AS(entry.fieldWidth(inLifField) == entry.resultTypeOffset(),
                 "inLifOffset + inLifWidth == ipv6IdxTypeOffset",
                 "Fields in IRPP_CROSS_STAGE_VAR_2 are not tightly packed");
  return entry.fieldWidth(inLifField) + entry.resultTypeLen();
}

void checkIp6VrfSelectionAction(const Vorn::FapRevision& fapRev) {
  if (!Ip6VrfSelectionTcamAction::chipTypeVariantValid(fapRev.chipType(), defaultVariant)) {
    Zel::raise<Zel::RangeError>("an IPv6 VRF-selection action not allowed on ", fapRev.chipType());
  }
}

U32 formatIp6VrfSelectionTcamAction(ChipType chipType, Ip6VrfSelectionActionInfo info, U32* out) {
  auto entry = newEntryIn<Ip6VrfSelectionTcamAction>(chipType, out);
  entry.vrfSelectionVrfIdsIs(Pilko::bitsOf(info.lemVrf(), 0, vrfIdBits) << vrfIdBits |
                             Pilko::bitsOf(info.teVrf(), 0, vrfIdBits));
  return entry.vrfSelectionVrfIdsLen();
}

void checkTcamAction(ChipType chipType, VornLifIndex lifIndex, const Ptr<const Vorn::Status>& status,
                     Database db, const Ptr<const FapRevProperties>& fapRevProperties) {
  if (!fapRevProperties) Zel::raise<Zel::NullArgumentError>("a TCAM action has no fapRevProperties");
  const Vorn::FapRevMajor major = chipTypeToFapRevMajor(chipType);
  const Vorn::FapType inLifLayout = status->layoutFapType();
  if (!lifIndex.hwLifIndex(inLifLayout, major).existsOn(major, *fapRevProperties)) {
    Zel::raise<Zel::RangeError>(lifIndex, " not allowed on ", chipType);
  }
  if (chipTypeToFapType(chipType) == Vorn::fapTypeJericho2 && db != Database::ip4TunnelTermination &&
      db != Database::ip6TunnelTermination) {
    Zel::raise<Zel::RangeError>("db ", db, " not allowed on ", chipType);
  }
}

U32 formatTcamActionEntry(ChipType chipType, VornLifIndex lifIndex, const Ptr<const Vorn::Status>& status,
                          Database db, bool v6VxlanTunnel, VxlanType vxlanTunnelType,
                          const Ptr<const FapRevProperties>& fapRevProperties) {
  const U32 inLif =
      lifIndex.isemOffset(status->layoutFapType(), chipTypeToFapRevMajor(chipType), fapRevProperties);
  if (chipTypeToFapType(chipType) != Vorn::fapTypeJericho2) return inLif;
  const bool ip4 = db == Database::ip4TunnelTermination;
  ZEL_SASSERT_AS(ip4 || db == Database::ip6TunnelTermination, "false", "Unexpected db:", db);
  U32 entry;
  const U32 width = ip4 ? formatIpv4TtBasicEntry(chipType, inLif, &entry)
                        : formatIpv6MpTtBasicEntry(chipType, inLif, v6VxlanTunnel, vxlanTunnelType, &entry);
  return entry << shiftOf(chipType, width);
}

U32 formatIp6VrfSelectionTcamActionEntry(ChipType chipType, Ip6VrfSelectionActionInfo info) {
  U32 entry;
  const U32 width = formatIp6VrfSelectionTcamAction(chipType, info, &entry);
  return entry << shiftOf(chipType, width);
}

void tcamActionWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf, const VornLifIndex& lifIndex,
                               const Ptr<const Vorn::Status>& status,
                               const Ptr<const FapRevProperties>& fapRevProperties, Database db,
                               bool v6VxlanTunnel, VxlanType vxlanTunnelType, bool valid, bool isAction0) {
  const ChipType chipType = fapRev.chipType();
  if (!valid || !isAction0) return storeAction(chipType, buf, 0);
  storeAction(chipType, buf,
              formatTcamActionEntry(chipType, lifIndex, status, db, v6VxlanTunnel, vxlanTunnelType,
                                    fapRevProperties));
}

void ip6VrfSelectionTcamActionWriteEntryToBuf(const Vorn::FapRevision& fapRev, U8* buf,
                                              Ip6VrfSelectionActionInfo info, const Ptr<const Vorn::Status>&,
                                              const Ptr<const FapRevProperties>&, bool valid, bool isAction0,
                                              bool programSecondBank) {
  const ChipType chipType = fapRev.chipType();
  const bool holdsVrfs = valid && isAction0 && programSecondBank;
  storeAction(chipType, buf, holdsVrfs ? formatIp6VrfSelectionTcamActionEntry(chipType, info) : 0);
}

TcamActionInfo tcamActionDecodeFromBuf(const Vorn::FapRevision& fapRev, const U8* buf, U16 len, Database db) {
  const U32 action = actionAt(fapRev.chipType(), buf, len);
  if (fapRev.fapType() != Vorn::fapTypeJericho2) return {action, VxlanType::v6VxlanTunnelNone};
  if (db == Database::ip4TunnelTermination) return decodeIpv4TtBasicEntry(fapRev.chipType(), action);
  if (db == Database::ip6TunnelTermination) return decodeIpv6MpTtBasicEntry(fapRev.chipType(), action);
  return {0, VxlanType::v6VxlanTunnelNone};
}

Ip6VrfSelectionActionInfo decodeIp6VrfSelectionTcamAction(ChipType chipType, U32 action) {
  U32 word;
  const auto entry = newEntryIn<Ip6VrfSelectionTcamAction>(chipType, &word);
  word = action >> shiftOf(chipType, entry.vrfSelectionVrfIdsLen());
  const U32 ids = entry.vrfSelectionVrfIds();
  return {static_cast<U16>(Pilko::bitsOf(ids, 0, vrfIdBits)), static_cast<U16>(ids >> vrfIdBits)};
}

Ip6VrfSelectionActionInfo ip6VrfSelectionActionDecodeFromBuf(const Vorn::FapRevision& fapRev, const U8* buf,
                                                             U16 len) {
  return decodeIp6VrfSelectionTcamAction(fapRev.chipType(), actionAt(fapRev.chipType(), buf, len));
}

}  // namespace Hardware::VornTunnel
