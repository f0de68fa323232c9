// The place of an in-LIF: as software numbers it (VornLifIndex), and as a row of its bank (VornHwLifIndex).
// The two differ only in an extended bank of a system with first-generation FAPs, where entries 2k and 2k + 1
// lie in rows 3k and 3k + 2, around the row that holds the additional data of both.
//
// On every chip the four banks lie end to end. A default-constructed index is the null index.
#pragma once

#include "base/pilko/Node.h"
#include "base/zel/Value.h"
#include "platform/agent/AradLifBank.h"
#include "platform/chip/FapRevision.h"

namespace Hardware::VornTunnel {

class FapRevProperties;

class VornHwLifIndex {
  ZEL_VALUE(VornHwLifIndex)
  static constexpr U32 null = 0x20000;
  ZEL_FIELD(index, U32, null)
  ZEL_FIELD(startingBank, AradLifBank)

  constexpr VornHwLifIndex(U32 index, AradLifBank bank) : startingBank_(bank) { indexIs(index); }
  explicit VornHwLifIndex(std::string_view text);

  constexpr void indexIs(U32 index) {
    index_ = Zel::inRange(index, 0, null,
                          "Hardware::VornTunnel::VornHwLifIndex::index < 0 or > "
                          "Hardware::VornTunnel::VornHwLifIndex::null not allowed");
  }
  constexpr explicit operator bool() const { return *this != VornHwLifIndex(); }

  // Whether the revision has the row.
  bool existsOn(Vorn::FapRevMajor major, const FapRevProperties& properties) const;
  // The row's number in the whole table. The row must exist on the revision.
  U32 hwOffset(Vorn::FapRevMajor major, const Ptr<const FapRevProperties>& properties) const;

  // The same, as the array index and the table entry of an S-channel address.
  U16 schanLifBank(Vorn::FapRevMajor major, const Ptr<const FapRevProperties>& properties) const;
  U32 schanLifOffset(Vorn::FapRevMajor major, const Ptr<const FapRevProperties>& properties) const;
};

class VornLifIndex {
  ZEL_VALUE(VornLifIndex)
  static constexpr U32 null = VornHwLifIndex::null;
  ZEL_FIELD(index, U32, null)
  ZEL_FIELD(startingBank, AradLifBank)

  constexpr VornLifIndex(U32 index, AradLifBank bank) : startingBank_(bank) { indexIs(index); }
  explicit VornLifIndex(std::string_view text);

  constexpr void indexIs(U32 index) {
    index_ = Zel::inRange(index, 0, null,
                          "Hardware::VornTunnel::VornLifIndex::index < 0 or > "
                          "Hardware::VornTunnel::VornLifIndex::null not allowed");
  }
  constexpr explicit operator bool() const { return *this != VornLifIndex(); }

  bool isWellKnownIndex() const;

  // Every FAP follows one layout, that of the FAP type given, so that an in-LIF has the same row on all of
  // them.
  VornHwLifIndex hwLifIndex(Vorn::FapType layoutFapType, Vorn::FapRevMajor major) const;
  // The row that this entry shares with its neighbour in a first-generation extended bank.
  VornHwLifIndex additionalDataLifIndex() const;

  // What a port, an exact-match result or a TCAM action holds in order to name this in-LIF.
  U32 hwOffset(Vorn::FapType layoutFapType, Vorn::FapRevMajor major,
               const Ptr<const FapRevProperties>& properties) const {
    return hwLifIndex(layoutFapType, major).hwOffset(major, properties);
  }
  U32 isemOffset(Vorn::FapType layoutFapType, Vorn::FapRevMajor major,
                 const Ptr<const FapRevProperties>& properties) const {
    return hwOffset(layoutFapType, major, properties);
  }
};

}  // namespace Hardware::VornTunnel
