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

struct Variants {
  U8 firstGeneration = 0;
  U8 secondGeneration = 0;
};

// Each kind takes the format that has the fields it is about; the rest take the plain attachment circuit's.
constexpr Variants variantsOf(LifType type) {
  switch (type) {
    case LifType::acP2pToAc: return {.firstGeneration = 0, .secondGeneration = 13};
    case LifType::acMp: return {.firstGeneration = 1, .secondGeneration = 1};
    case LifType::ipTt: return {.firstGeneration = 6};
    case LifType::labelProtocolOrLsp: return {.firstGeneration = 4, .secondGeneration = 4};
    case LifType::additionalData: return {.firstGeneration = 5};
    case LifType::vxlanVtep: return {.firstGeneration = 6, .secondGeneration = 6};
    case LifType::innerEthVlanEditOnly: return {.secondGeneration = 7};
    case LifType::lsp: return {.secondGeneration = 4};
    case LifType::dummyMpls: return {.secondGeneration = 8};
    case LifType::vniToVrfDummy: return {.secondGeneration = 15};
    default: return {};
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
  const Variants variants = variantsOf(lifType_);
  return isFirstGeneration(chipType) ? variants.firstGeneration : variants.secondGeneration;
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
