#include "types/J2OutAcShadowEntry.h"

#include "base/zel/Assert.h"

ZEL_SOURCE("OutAcTypes")

namespace Hardware::VornTunnel {
namespace {

constexpr unsigned wordBits = 32;
constexpr U32 storedNone = 0xfffff;
constexpr unsigned appIdBits = 5;
// The bits of dword2 and dword3 above their last field.
constexpr unsigned dword2Used = 61;
constexpr unsigned dword3Used = 48;

constexpr bool fits(Vorn::Outlif outlif) { return !outlif.valid() || outlif <= storedNone; }

}  // namespace

EedbAcFormat J2OutAcShadowEntry::acFormat() const {
  return {EedbArrFormat{dword2EedbArrFormat()}, static_cast<U32>(dword0_),
          static_cast<U32>(dword0_ >> wordBits), dword3Lsb()};
}

void J2OutAcShadowEntry::acFormatIs(const EedbAcFormat& format) {
  dword0_ = U64{format.word1()} << wordBits | format.word0();
  dword3LsbIs(format.word2());
  dword2EedbArrFormatIs(static_cast<U8>(format.eedbArrFormat()));
}

bool J2OutAcShadowEntry::holds(const OutAcKey& key) {
  return key.vlanId() <= Bridging::VlanIdOrNone::bounds.max && fits(key.innerOutlif()) &&
         key.appId().value() >> appIdBits == 0;
}

bool J2OutAcShadowEntry::holdsIndex(OutAcIndex acIndex) { return acIndex < storedNone; }

bool J2OutAcShadowEntry::intact() const {
  return dword2EedbArrFormat() <= Zel::valueOf(EedbArrFormat::etpsAcWithNextOutlif) &&
         dword3vlanId() <= Bridging::VlanIdOrNone::bounds.max && dword2AcIndex() != storedNone &&
         (dword2Lsb() <= storedNone || dword2Lsb() == Vorn::Outlif::null().value()) &&
         dword2_ >> dword2Used == 0 && dword3_ >> dword3Used == 0;
}

OutAcIndex J2OutAcShadowEntry::acIndex() const {
  return dword2AcIndex() == storedNone ? OutAcIndex::invalid() : dword2AcIndex();
}

void J2OutAcShadowEntry::acIndexIs(OutAcIndex acIndex) {
  ZEL_ASSERT_AS(acIndex == OutAcIndex::invalid() || acIndex <= storedNone,
                "acIndex == OutAcIndex::invalid() || acIndex <= 0xfffff");
  dword2AcIndexIs(acIndex.value());
}

Vorn::Outlif J2OutAcShadowEntry::innerOutlif() const {
  const U32 stored = dword2Lsb() & storedNone;
  return stored == storedNone ? Vorn::Outlif::null() : stored;
}

void J2OutAcShadowEntry::innerOutlifIs(Vorn::Outlif innerOutlif) {
  ZEL_ASSERT_AS(fits(innerOutlif), "innerOutlif == Hardware::Vorn::Outlif::null() || innerOutlif <= 0xfffff");
  dword2LsbIs(innerOutlif.value());
}

OutAcKey J2OutAcShadowEntry::acKey(Quillix::FapId fap) const {
  OutAcKey key({fap}, acFormat(), OutAcPool::poolCommon, appId());
  key.intfIdIs(intfId());
  key.vlanIdIs(vlanId().value());
  key.innerOutlifIs(innerOutlif());
  key.isL2SubIntfIs(isL2SubIntf());
  return key;
}

void J2OutAcShadowEntry::acKeyIs(const OutAcKey& key) {
  acFormatIs(key.acFormat());
  intfIdIs(key.intfId());
  vlanIdIs(key.vlanId());
  innerOutlifIs(key.innerOutlif());
  isL2SubIntfIs(key.isL2SubIntf());
  appIdIs(key.appId());
}

}  // namespace Hardware::VornTunnel
