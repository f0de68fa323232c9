#include "platform/agent/VornLifIndex.h"

#include "accessors/LifTable.h"
#include "platform/agent/AradLifTableReservedEntries.h"
#include "platform/chip/FapRevProperties.h"

namespace Hardware::VornTunnel {
namespace {

constexpr U32 entriesPerPair = 2;
constexpr U32 rowsPerPair = 3;

U32 firstRowOfPair(U32 index) { return index / entriesPerPair * rowsPerPair; }

// The second generation has one array, which no offset leaves.
U32 rowsPerArray(Vorn::FapRevMajor major) {
  return LifTable::entries(Vorn::FapRevision(major, /*minor=*/0).chipType(), defaultVariant);
}

}  // namespace

VornHwLifIndex::VornHwLifIndex(std::string_view text) {
  Zel::readFields(text, *this);
  indexIs(index_);
}

[[gnu::hot]] bool VornHwLifIndex::existsOn(Vorn::FapRevMajor major,
                                           const FapRevProperties& properties) const {
  return startingBank_ < AradLifBank::lifBankMax() && index_ < properties.of(major).lifEntriesPerBank();
}

[[gnu::hot]] U32 VornHwLifIndex::hwOffset(Vorn::FapRevMajor major,
                                          const Ptr<const FapRevProperties>& properties) const {
  ZEL_ASSERT(properties);
  // existsOn, with the bank size looked up once.
  const bool inBanks = startingBank_ < AradLifBank::lifBankMax();
  const U32 bankSize = inBanks ? properties->of(major).lifEntriesPerBank() : 0;
  ZEL_SASSERT_AS(inBanks && index_ < bankSize,
                 "startingBank_ < AradLifBank::lifBankMax() && index_ < bankSize", *this,
                 " does not exist on FAP revision major ", major);
  return startingBank_.value() * bankSize + index_;
}

U16 VornHwLifIndex::schanLifBank(Vorn::FapRevMajor major,
                                 const Ptr<const FapRevProperties>& properties) const {
  return static_cast<U16>(hwOffset(major, properties) / rowsPerArray(major));
}

[[gnu::hot]] U32 VornHwLifIndex::schanLifOffset(Vorn::FapRevMajor major,
                                                const Ptr<const FapRevProperties>& properties) const {
  return hwOffset(major, properties) % rowsPerArray(major);
}

VornLifIndex::VornLifIndex(std::string_view text) {
  Zel::readFields(text, *this);
  indexIs(index_);
}

bool VornLifIndex::isWellKnownIndex() const {
  if (startingBank_ == AradLifBank::lifBankPortDefault()) {
    return index_ < AradLifTableReservedEntries::numInPortDefaultBank();
  }
  return startingBank_ == AradLifBank::lifBankWellKnown() &&
         index_ < AradLifTableReservedEntries::numInWellKnownBank();
}

[[gnu::hot]] VornHwLifIndex VornLifIndex::hwLifIndex(Vorn::FapType layoutFapType, Vorn::FapRevMajor) const {
  if (layoutFapType != Vorn::fapTypeJericho || !startingBank_.useExtendedLif()) {
    return {index_, startingBank_};
  }
  const bool odd = index_ % entriesPerPair;
  return {firstRowOfPair(index_) + (odd ? rowsPerPair - 1 : 0), startingBank_};
}

VornHwLifIndex VornLifIndex::additionalDataLifIndex() const {
  return {firstRowOfPair(index_) + 1, startingBank_};
}

}  // namespace Hardware::VornTunnel
