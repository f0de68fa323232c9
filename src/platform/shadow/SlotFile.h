// A file of the state directory that keeps records in slots of one size, behind a page that says that the
// file is whole and how many slots have been used since it was last emptied; what lies in later slots means
// nothing. What a slot holds, and when it is taken, is its owner's. Each store of the header is one commit,
// so a kill at any of them leaves the count as it was or as it is to be. A stored format: the header's two
// words come first.
#pragma once

#include <cstring>

#include "platform/memory/SharedMapping.h"
#include "platform/shadow/Stored.h"

namespace ShadowLib {

template <class Slot>
class SlotFile {
 public:
  static constexpr U32 full = ~U32{0};

  // Room for `slots` slots. A file that is new, of another format or damaged starts empty; damaged() says
  // which of the last two it was. Raises std::system_error where the file cannot be used.
  SlotFile(const Tolvane::StateDirectory& directory, std::string_view name, U32 format, U32 slots)
      : slots_(slots),
        file_(directory, name, slotsOffset + U64{slots} * sizeof(Slot),
              Tolvane::SharedMapping::Access::peer) {
    static_assert(sizeof(Header) <= slotsOffset && slotsOffset % alignof(Slot) == 0);
    Header& stored = header();
    if (stored.format == format && stored.used <= slots_) return;
    damaged_ = stored.format != 0;
    file_.discardFrom(slotsOffset);
    store(&stored.used, U32{0});
    store(&stored.format, format);
  }

  bool damaged() const { return damaged_; }
  U32 used() const { return header().used; }
  Slot& at(U32 slot) const {
    return *reinterpret_cast<Slot*>(&file_.bytes()[slotsOffset + U64{slot} * sizeof(Slot)]);
  }
  // Gives back the storage of the slots past those used, which an owner that empties the file and keeps it
  // for the next records may have left.
  void trim() {
    const U64 end = slotsOffset + U64{used()} * sizeof(Slot);
    file_.discardFrom((end + slotsOffset - 1) / slotsOffset * slotsOffset);
  }

  // Each store to a slot goes through one of these, as one commit or a copy of bytes that nothing takes for
  // whole until a later commit says so.
  template <class Word>
  void store(Word* to, Word word) const {
    file_.willStore(to, sizeof word);
    commit(reinterpret_cast<U8*>(to), word);
  }
  void copy(void* to, const void* from, size_t length) const {
    file_.willStore(to, length);
    std::memcpy(to, from, length);
  }

  // The first slot not used since the file was last emptied, now counted as used; `full` where none is left.
  U32 use() {
    Header& stored = header();
    if (stored.used == slots_) return full;
    store(&stored.used, stored.used + 1);
    return stored.used - 1;
  }
  // Every slot used, for an owner that places each record by what it holds rather than in turn. A file not
  // wholly used already is emptied first.
  void useAll() {
    if (used() == slots_) return;
    file_.discardFrom(slotsOffset);
    store(&header().used, slots_);
  }
  // No slot is used; a file of more than `keep` slots used gives back their storage.
  void empty(U32 keep) {
    const bool large = used() > keep;
    store(&header().used, U32{0});
    if (large) file_.discardFrom(slotsOffset);
  }

 private:
  static constexpr U64 slotsOffset = 4096;  // a page, so that the slots' storage can be given back

  struct Header {
    U32 format;
    U32 used;
  };
  Header& header() const { return *reinterpret_cast<Header*>(file_.bytes().data()); }

  U32 slots_;
  Tolvane::SharedMapping file_;
  bool damaged_ = false;
};

}  // namespace ShadowLib
