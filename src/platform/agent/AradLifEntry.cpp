#include "platform/agent/AradLifEntry.h"

#include <cstring>

#include "accessors/LifTable.h"
#include "platform/agent/Fold.h"

namespace Hardware::VornTunnel {
namespace {

// The bits of an entry that carry data: all on the first generation, those below the result type on the
// second.
constexpr unsigned firstGenerationBits = 117;
constexpr unsigned secondGenerationBits = 174;

// The shadow gives the rest of data word 1 to the type.
constexpr unsigned keptBitsOfWord1 = 57;
constexpr unsigned wordBits = 64;

using Image = std::array<U64, 3>;

// The variants of Hardware::LifTable that entries are written in.
enum class FirstFormat : U8 {
  pointToPointAc = 0,
  multipointAc = 1,
  label = 4,
  additionalData = 5,
  ipTunnel = 6
};
enum class SecondFormat : U8 {
  plainAc = 0,
  multipointAc = 1,
  label = 4,
  ipTunnel = 6,
  vlanEditOnly = 7,
  dummyLabel = 8,
  pointToPointAc = 13,
  profileOnly = 15
};

// Each kind takes the format that has the fields it is about; the rest take an attachment circuit's.
constexpr FirstFormat firstGenerationFormat(LifType type) {
  switch (type) {
    case LifType::acMp: return FirstFormat::multipointAc;
    case LifType::labelProtocolOrLsp: return FirstFormat::label;
    case LifType::additionalData: return FirstFormat::additionalData;
    case LifType::ipTt:
    case LifType::vxlanVtep: return FirstFormat::ipTunnel;
    default: return FirstFormat::pointToPointAc;
  }
}

constexpr SecondFormat secondGenerationFormat(LifType type) {
  switch (type) {
    case LifType::acP2pToAc: return SecondFormat::pointToPointAc;
    case LifType::acMp: return SecondFormat::multipointAc;
    case LifType::labelProtocolOrLsp:
    case LifType::lsp: return SecondFormat::label;
    case LifType::vxlanVtep: return SecondFormat::ipTunnel;
    case LifType::innerEthVlanEditOnly: return SecondFormat::vlanEditOnly;
    case LifType::dummyMpls: return SecondFormat::dummyLabel;
    case LifType::vniToVrfDummy: return SecondFormat::profileOnly;
    default: return SecondFormat::plainAc;
  }
}

bool isFirstGeneration(ChipType chipType) { return chipTypeToFapType(chipType) == Vorn::fapTypeJericho; }

Image imageOf(const AradLifEntry& entry, ChipType chipType) {
  const U64 word1 = entry.dataWord(1) & Pilko::lowBits(keptBitsOfWord1);
  if (entry.lifType() == LifType::additionalData) {
    constexpr unsigned half = AradLifEntry::additionalDataBits;
    return {(entry.dataWord(0) & Pilko::lowBits(half)) | word1 << half, word1 >> (wordBits - half)};
  }
  const U64 low = entry.dataWord(0) ^ entry.dataWord(4);
  const U64 middle = word1 ^ entry.dataWord(3);
  // There the additional data has a row of its own.
  if (isFirstGeneration(chipType)) return {low, fold(middle, firstGenerationBits - wordBits)};
  return {low, middle, fold(entry.additionalData(), secondGenerationBits - 2 * wordBits)};
}

}  // namespace

AradLifBank AradLifEntry::startingBank(Vorn::FapType oldestFapType) const {
  if (noHitlessFlag()) {
    const bool portDefault = lifType_ == LifType::acP2pToAc || lifType_ == LifType::acMp;
    return portDefault ? AradLifBank::lifBankPortDefault() : AradLifBank::lifBankWellKnown();
  }
  if (lifType_ == LifType::vxlanVtep) return vtepLifBank(oldestFapType);
  const bool attachmentCircuit = lifType_ >= LifType::acP2pToAc && lifType_ <= LifType::acMp;
  return attachmentCircuit ? AradLifBank::lifBankAc() : AradLifBank::lifBankTunnel();
}

U8 AradLifEntry::variant(ChipType chipType) const {
  return isFirstGeneration(chipType) ? Zel::valueOf(firstGenerationFormat(lifType_))
                                     : Zel::valueOf(secondGenerationFormat(lifType_));
}

void AradLifEntry::writeToChipFormat(ChipType chipType, U8* buf) const {
  const U8 format = variant(chipType);
  const U16 len = LifTable::tableWidth(chipType, format) * sizeof(U32);
  std::memset(buf, 0, len);
  if (lifType_ == LifType::none) return;

  const Image image = imageOf(*this, chipType);
  std::memcpy(buf, image.data(), std::min<size_t>(len, sizeof(image)));
  const LifTable withResultType(chipType, buf, len, /*existing=*/false, format);
}

}  // namespace Hardware::VornTunnel

ZEL_STORED_KEY_CODE(, Hardware::VornTunnel::AradLifEntry)
