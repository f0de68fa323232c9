// The simulated chips of one switch. They see only the words of each message and its route, keep what those
// write, and outlive the process: any process that opens the same state directory finds the same chips.
// A message that no real chip would take ends the process.
#pragma once

#include "accessors/engine/Schema.h"
#include "platform/memory/StateDirectory.h"
#include "sim/ChipMemory.h"
#include "sim/ExactMatch.h"

namespace Sim {

// Which copy of a table is meant.
struct Instance {
  U8 core = 0;
  U8 variant = Hardware::defaultVariant;
  U16 arrayIndex = 0;
};

// An accessor over its own copy of some words.
template <class Accessor>
class Decoded : private std::array<U32, ChipMemory::maxWords>, public Accessor {
 public:
  Decoded(Hardware::ChipType chipType, const Words& words, U8 variant = Hardware::defaultVariant)
      : array(padded(words)),
        Accessor(chipType, reinterpret_cast<U8*>(array::data()), Accessor::storageBytes, /*existing=*/true,
                 variant) {}
  Decoded(const Decoded&) = delete;
  Decoded& operator=(const Decoded&) = delete;

 private:
  using array = std::array<U32, ChipMemory::maxWords>;

  static array padded(const Words& words) {
    ZEL_SASSERT(!words.empty() && words.size() <= ChipMemory::maxWords, "there is no entry to decode");
    array all{};
    std::ranges::copy(words, all.begin());
    return all;
  }
};

class Chips : public Quillix::SchanDevice {
  ZEL_TYPE(Chips)
  ZEL_CONSTRUCTOR(Chips, Ptr<const Tolvane::StateDirectory> directory);

  Hardware::ChipType chipType(Quillix::FapId fap) const { return memory_.chipType(fap); }
  // Plugs a chip in. One of the same type that is already there keeps its contents.
  void chipTypeIs(Quillix::FapId fap, Hardware::ChipType chipType);
  // Leaves every place of the FAP unwritten.
  void wipe(Quillix::FapId fap);

  // Holds the ring: the chips take `cmdlets` more messages, and then none until release().
  void hold(U64 cmdlets = 0);
  void release();

  Words read(const Place& place) const;
  Image image(const Quillix::Fapmask& faps = Quillix::Fapmask::allFaps()) const;
  // Whether the chips hold the image's words at its places and nothing elsewhere. Cheaper than comparing an
  // image of them.
  bool holds(const Image& image) const;
  // Everything in the block, managed table or exact-match table that `place` belongs to.
  Image tableOf(const Place& place) const;
  Image exactMatch(Quillix::FapId fap, VornMdb::PhysicalTableId table, U8 core = 0) const {
    return tableOf(Place::exactMatch(fap, table, core));
  }

  // An entry of the accessor's table or register: its place, its words, and its fields.
  template <class Accessor>
  Place placeOf(Quillix::FapId fap, U32 entry, Instance instance = {}) const {
    U32 address = 0, accessType = 0, block = 0;
    ZEL_ASSERT(Accessor::getSchanAddress(chipType(fap), instance.variant, address, accessType, block,
                                         instance.core, entry, instance.arrayIndex));
    return Place::at(fap, Accessor::describesTable ? Space::memory : Space::registers, block, accessType,
                     address);
  }
  template <class Accessor>
  Words row(Quillix::FapId fap, U32 entry, Instance instance = {}) const {
    return read(placeOf<Accessor>(fap, entry, instance));
  }
  template <class Accessor>
  Decoded<Accessor> fields(Quillix::FapId fap, U32 entry, Instance instance = {}) const {
    return {chipType(fap), row<Accessor>(fap, entry, instance), instance.variant};
  }

  // Since the chips were made, over all processes. A download counts once for each row.
  U64 writes() const { return memory_.counters().writes; }
  U64 changes() const { return memory_.counters().changes; }

  // If set, these are told of each message before it runs, and of each write before it lands.
  std::function<void(const Quillix::Route&, const Quillix::SchanCmdletBuf&)> onCmdlet;
  std::function<void(const Place&, const Words& before, const Words& after)> onWrite;

  void execute(const Quillix::Route& route, const Quillix::SchanCmdletBuf& cmdlet) override;

 private:
  Place addressed(const Quillix::Route& route, const Quillix::SchanCmdletBuf& cmdlet, Space space) const;
  void download(const Quillix::Route& route, const Quillix::SchanCmdletBuf& cmdlet);
  void bulk(const Quillix::Route& route, const Quillix::SchanCmdletBuf& cmdlet);
  void store(const Place& place, std::span<const U32> words);
  Image select(const std::function<bool(const Place&)>& wanted) const;

  Ptr<const Tolvane::StateDirectory> directory_;
  ChipMemory memory_;
  RequestDecoder decoder_;
  U64 cmdletsUntilHeld_ = 0;  // 0 while no hold is to come
};
ZEL_FACTORY(chipsFactory, Chips)

}  // namespace Sim
