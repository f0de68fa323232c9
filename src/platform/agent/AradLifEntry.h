// The value of an in-LIF entry: its kind and seven raw data words, all of which count in equality and hash.
//
// The packing of the words into a chip's entry is this layer's own. It uses only the bits that the in-LIF
// shadow keeps, so a download writes what the first write did. As those are more than an entry holds, words
// are XORed together; a change to any one field of the words still changes the entry.
#pragma once

#include "base/asic/ChipType.h"
#include "base/zel/Enum.h"
#include "base/zel/Instances.h"
#include "base/zel/Value.h"
#include "platform/agent/AradLifBank.h"

namespace Hardware::VornTunnel {

// The numbers are stored in the shadow. A kind that only other agents build is named by its number.
ZEL_ENUM(LifType, U32, none, acP2pToAc, kind2, kind3, acMp, kind5, kind6, ipTt, kind8, kind9, kind10,
         labelProtocolOrLsp, additionalData, vxlanVtep, innerEthVlanEditOnly, lsp, dummyMpls, kind17, kind18,
         kind19, kind20, kind21, kind22, kind23, kind24, kind25, kind26, kind27, kind28, vniToVrfDummy,
         kind30, kind31)

// Names additional data that the agent publishes apart from the entries that use it. 0 is none.
struct InLifId : Zel::Integer<InLifId, U64> {
  using Integer::Integer;
  constexpr explicit operator bool() const { return value() != 0; }
};

// Gives a request an index of its own. The empty key, 0, marks a shared entry.
struct LifUniqueKey : Zel::Integer<LifUniqueKey, U64> {
  using Integer::Integer;
  constexpr explicit operator bool() const { return value() != 0; }
};

class AradLifEntry {
  ZEL_VALUE(AradLifEntry)
  using DataWords = std::array<U64, 7>;
  static constexpr unsigned additionalDataBits = 57;
  ZEL_FIELD(lifType, LifType)
  ZEL_FIELD(dataWords, DataWords)

  constexpr explicit AradLifEntry(LifType lifType, const DataWords& dataWords = {})
      : lifType_(lifType), dataWords_(dataWords) {}

  constexpr U64 dataWord(size_t n) const { return dataWords_.at(n); }
  constexpr void dataWordIs(size_t n, U64 word) { dataWords_.at(n) = word; }

  // Data word 2 means the same in every kind.
  constexpr U64 commonWord() const { return dataWord(2); }
  constexpr void commonWordIs(U64 word) { dataWordIs(2, word); }
  ZEL_BITS(additionalData, U64, commonWord, 0, additionalDataBits)
  // Whether additionalData holds an InLifId in place of the data.
  ZEL_BITS(hasExternalInLifData, bool, commonWord, 57, 1)
  // Whether the entry's index is fixed by the order of allocation, and not looked up after a restart.
  ZEL_BITS(noHitlessFlag, bool, commonWord, 63, 1)

  // The row that the even and the odd entry of a first-generation pair share.
  static constexpr AradLifEntry additionalDataEntry(U64 evenData, U64 oddData) {
    constexpr U64 mask = Pilko::lowBits(additionalDataBits);
    return AradLifEntry(LifType::additionalData, {oddData & mask, evenData & mask});
  }

  // False for the empty entry, which a released index is written with.
  constexpr explicit operator bool() const { return *this != AradLifEntry(); }

  AradLifBank startingBank(Vorn::FapType oldestFapType) const;

  // The variant of Hardware::LifTable that the entry is written in.
  U8 variant(ChipType chipType) const;
  // Writes all LifTable::tableWidth words.
  void writeToChipFormat(ChipType chipType, U8* buf) const;
};

template <LifType type>
struct AradLifEntryOf : AradLifEntry {
  constexpr explicit AradLifEntryOf(const DataWords& dataWords = {}) : AradLifEntry(type, dataWords) {}
};

using AradLifAcP2pToAc = AradLifEntryOf<LifType::acP2pToAc>;
using AradLifAcMp = AradLifEntryOf<LifType::acMp>;
using AradLifIpTt = AradLifEntryOf<LifType::ipTt>;
using AradLifLabelProtocolOrLsp = AradLifEntryOf<LifType::labelProtocolOrLsp>;
using LifVxlanVtep = AradLifEntryOf<LifType::vxlanVtep>;
using LifInnerEthVlanEditOnly = AradLifEntryOf<LifType::innerEthVlanEditOnly>;
using LifLsp = AradLifEntryOf<LifType::lsp>;
using LifDummyMpls = AradLifEntryOf<LifType::dummyMpls>;
using LifVniToVrfDummy = AradLifEntryOf<LifType::vniToVrfDummy>;

class LifEntryAndUniqueKey {
  ZEL_VALUE(LifEntryAndUniqueKey)
  ZEL_FIELD(entry, AradLifEntry)
  ZEL_FIELD(uniqueKey, LifUniqueKey)

  constexpr LifEntryAndUniqueKey(const AradLifEntry& entry, LifUniqueKey uniqueKey)
      : entry_(entry), uniqueKey_(uniqueKey) {}

  constexpr explicit operator bool() const { return entry_ || uniqueKey_; }
};

}  // namespace Hardware::VornTunnel

// Made in AradLifEntry.cpp.
ZEL_STORED_KEY_CODE(extern, Hardware::VornTunnel::AradLifEntry)
