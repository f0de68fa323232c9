// The keys that an exact-match table deleted and that have not reached every chip they were to reach, with
// those FAPs: deletes made while FAPs were away, whose chips are sent them when they come back, and deletes
// still on their way to FAPs that are up, which a start after a kill sends again. Its owner takes a key out
// for a FAP once the delete has reached it, or once the shadow holds the key for it again, and says what
// bounds the rest.
//
// The record lies in a file of the state directory, so that a restart, or a kill while a card is out or a
// delete on its way, forgets none of it. Each key takes one slot, written before the shadow that it speaks
// for: the key and its FAPs first, then the word that makes the slot taken; a slot is given back by that word
// alone. A kill at any store leaves a slot as it was, as it is to be, or with more FAPs than it is to keep,
// which costs a delete that changes nothing. A start reads the slots up to the highest taken since the record
// was last empty, and gives back the storage past them: a record that empties keeps its storage for the next
// burst of deletes, which would otherwise fault every page in again. A record that the ring's deliveries
// empty is emptied by that count alone, so a slot past it may still read as taken: each slot is cleared, or
// filled whole, before it is counted. Without a file the record lies in process memory.
//
// A slot holds its key, so process memory keeps only the FAPs and the slot of each. Nor does it index the
// keys while every delete recorded since the record was last empty took the last FAP that the shadow held
// its key for: the owner looks such a key up before the shadow holds it again, so none is recorded twice.
// While, besides, each of those deletes was for the same FAPs and took the next slot, and their deliveries
// have come in turn, process memory keeps nothing for each: key n lies in slot n, with the version of the
// first plus n. The first step of another kind lays their entries out.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "base/zel/HashMap2018.h"
#include "platform/chip/Fapmask.h"
#include "platform/shadow/SlotFile.h"

namespace Hardware::VornTunnel {

class AwayDeletes {
 public:
  using Key = std::array<U8, 16>;
  // One recorded delete of a key; 0 for none.
  using Version = U64;

  AwayDeletes() = default;
  // A file of `slots` keys. A key that finds none free is known to this run alone, with a trace. Raises
  // std::system_error where the file cannot be used, or was made with another number of slots. Whoever holds
  // local memory holds it too.
  AwayDeletes(const Tolvane::StateDirectory& directory, std::string_view name, U32 slots);

  bool empty() const { return live_ == 0; }
  Quillix::Fapmask faps(U32 table, const Key& key) const;
  // Each add gives the key a version of its own, known to this run alone: a delete that reached the chips
  // takes the key out only while no later delete of it has been recorded. `last`: the shadow holds the key
  // for no FAP once this delete is in, and the owner drops the key before the shadow holds it again.
  Version add(U32 table, const Key& key, const Quillix::Fapmask& faps, bool last = false) {
    if (!faps) return version(table, key);
    commitDeliveries();
    if (last && !indexed_ && staysInTurn(faps)) return addInTurn(Place(table, key), faps);
    return addEntry(table, key, faps, last);
  }
  Version version(U32 table, const Key& key) const {
    // A delete asks next for the version of the key that it has just recorded.
    if (inTurn_ && lastAdded_ + 1 == inTurn_ && lastAdded_ >= inTurnDelivered_ &&
        lastPlace_ == Place(table, key))
      return inTurnVersion(lastAdded_);
    return search(table, key);
  }
  void drop(U32 table, const Key& key, const Quillix::Fapmask& faps);
  // The version alone finds the key, so that the deletes that the ring has carried leave the record without
  // a search. The slots that they give back are written by commitDeliveries(), which their owner calls once
  // it has told the record of every delivery that it knows: where they empty the record, no slot is written.
  // `count`: as many deletes, each of the version following() that of the one before, in turn.
  void delivered(const Quillix::Fapmask& faps, Version version, U32 count = 1);
  void commitDeliveries() {
    if (emptyFile_ || !delivered_.empty() || inTurnDelivered_) commitPending();
  }
  // The version of the delete recorded `n` adds after that of `version`, where each took an entry and a
  // slot of its own next to the one before, as a burst of deletes does.
  static constexpr Version following(Version version, U32 n) { return version + n * (Version{1} << 32 | 1); }
  // Forgets every key, as a start that finds no shadows must: nothing says what they were deleted from.
  void clear();
  // The table's keys that are recorded for any of the FAPs, with those of them.
  std::vector<std::pair<Key, Quillix::Fapmask>> of(U32 table, const Quillix::Fapmask& faps) const;

 private:
  struct Slot;
  // A table's key as the record finds it, hashed a word at a time.
  struct Place {
    U32 table = 0;
    U32 unused = 0;
    std::array<U64, 2> words{};

    Place() = default;
    Place(U32 table, const Key& key) : table(table), words(std::bit_cast<std::array<U64, 2>>(key)) {}
    Key key() const { return std::bit_cast<Key>(words); }
    // Word by word: a defaulted comparison calls memcmp for the array.
    bool operator==(const Place& other) const {
      return words[0] == other.words[0] && words[1] == other.words[1] && table == other.table;
    }
    void hashInto(Zel::Hash& hash) const { hash.add(table).add(words[0]).add(words[1]); }
  };
  static constexpr U32 noSlot = ~U32{0}, noEntry = ~U32{0};
  // Where an entry's key lies: a slot of the file, or else, with this bit, a place in process memory.
  static constexpr U32 unfiled = U32{1} << 31;
  struct Held {
    Quillix::Fapmask faps;  // none once the entry is free
    U32 at = noSlot;
    U32 version = 0;
  };

  Version addInTurn(const Place& place, const Quillix::Fapmask& faps);
  Version addEntry(U32 table, const Key& key, const Quillix::Fapmask& faps, bool last);
  Version search(U32 table, const Key& key) const;
  void deliveredOne(const Quillix::Fapmask& faps, Version version);
  // The key's entry, or null.
  const Held* entryOf(const Place& place) const;
  Held* entryOf(const Place& place) { return const_cast<Held*>(std::as_const(*this).entryOf(place)); }
  // That of the key that add() recorded last, if it is the one sought and still recorded.
  const Held* lastEntry(const Place& place) const;
  Place placeOf(const Held& held) const;
  Version versionOf(const Held& held) const {
    return Version{held.version} << 32 | U32(&held - entries_.data());
  }
  Version inTurnVersion(U32 entry) const { return Version{firstInTurn_ + entry} << 32 | entry; }
  // Whether an add of a key that no entry holds, for `faps`, keeps every entry in turn, once the deliveries
  // are committed: those in turn then fill the count of the file's slots.
  bool staysInTurn(const Quillix::Fapmask& faps) const {
    return inTurn_ ? inTurn_ < slots_ && faps == inTurnFaps_
                   : empty() && file_ && file_->used() == 0 && vacant_.empty();
  }
  void layOut() const;
  U32 newEntry(const Held& held);
  void store(const Held& held) const;
  void dropFrom(Held& held, const Quillix::Fapmask& faps, bool delivered = false);
  U32 vacantSlot();
  U32 unfiledPlace(const Place& place);
  void index() const;
  void commitPending();
  void emptied(bool delivered);

  std::optional<ShadowLib::SlotFile<Slot>> file_;
  U32 slots_ = 0;
  // Laid out by the first step that needs them, the search of a const member too, where the entries are in
  // turn.
  mutable std::vector<Held> entries_;  // those of the keys recorded, and free ones
  mutable std::vector<U32> freeEntries_;
  mutable U32 inTurn_ = 0;           // entries in turn, none of which entries_ holds
  mutable U32 inTurnDelivered_ = 0;  // the first of them whose delete has not been delivered
  Quillix::Fapmask inTurnFaps_;      // of those in turn
  U32 firstInTurn_ = 0;              // the version of the first
  std::vector<Place> unfiled_;       // the keys of the entries that no slot holds, and free places
  std::vector<U32> freeUnfiled_;
  U32 lastAdded_ = noEntry;  // the entry of the key that add() recorded last, which may have been freed since
  Place lastPlace_;          // and that key
  U32 live_ = 0;             // entries that are not free
  // The entry of each key recorded, while `indexed_`. One whose delete the ring has carried keeps its number,
  // of an entry that is free or holds another key by now, until the key is recorded again, the record empties
  // or such numbers outnumber the keys.
  mutable Zel::HashMap2018<Place, U32> keys_;
  mutable bool indexed_ = false;
  std::vector<U32> vacant_;             // below the highest slot taken
  mutable std::vector<U32> delivered_;  // slots given back whose taken word is still to be written
  bool emptyFile_ = false;  // the deliveries have emptied the record, and the file is still to be told
  U32 versions_ = 0;        // the last given
};

}  // namespace Hardware::VornTunnel
