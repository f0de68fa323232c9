// Divides the exact-match region of local memory among named tables, and finds them again in the next
// process. Tables lie one after another in the order in which they were first asked for, each behind a label
// with its name and sizes.
#pragma once

#include "platform/shadow/ManagedTable.h"

namespace ShadowLib {

class TableManager : public Pilko::Node {
  ZEL_TYPE(TableManager)
  ZEL_CONSTRUCTOR(TableManager) = default;

  // Gives the manager its region, whose content it leaves as it is.
  void setTolvane(Ptr<Tolvane::TolvaneChunk> chunk, U32 offset, U32 size);

  // The table of that name, with the entries that it had. One that was stored with other sizes is laid out
  // anew, as are those behind it, which must not be in use yet: each takes the entries of its name that it
  // has room for and admits, and keeps the others as dropped.
  Ptr<ManagedTableBase> manageEmShadow(const Pilko::String& name, Ptr<const TableHelper> helper);

  ZEL_FUNCTIONS(setTolvane, manageEmShadow)

  // Run before a stored table is first laid out anew, while the region is still as it was stored: the holder
  // of the chunk keeps what the next process needs if this one dies before the tables are whole.
  std::function<void()> beforeRelayout;

  // The bytes that the tables stored from the start of `from` take up.
  static U64 storedBytes(std::span<const U8> from);

  // What stands before each table. The first place that lacks the magic ends the tables.
  struct Label {
    U32 magic;
    U32 numEntries, keyLengthBytes, resultLengthBytes;
    U64 areaBytes;
    std::array<char, 40> name;  // padded with zeros

    U64 blockBytes() const { return sizeof(Label) + areaBytes; }
    bool operator==(const Label&) const = default;
  };
  static_assert(sizeof(Label) == 64);

 private:
  Label labelAt(U64 offset) const;
  U64 offsetFor(const Label& label) const;
  void layOut(U64 offset, const Label& label);
  void carry(ManagedEmTable& table, const Label& label);
  void carryEntries(ManagedEmTable& table, const Label& stored, std::span<U8> area);

  Ptr<Tolvane::TolvaneChunk> chunk_;
  std::span<U8> region_;
  U64 regionOffset_ = 0;                              // in the chunk
  std::span<U8> stored_;                              // the region, and whatever of the chunk follows it
  Zel::OrderedMap<U64, Ptr<ManagedEmTable>> tables_;  // by the offset of their label
  U64 inUseEnd_ = 0;                                  // where the last of them ends
  // The tables that lay from the first one laid out anew to the end, as they were stored.
  std::vector<U8> carried_;
};
ZEL_FACTORY(tableManagerFactory, TableManager)

}  // namespace ShadowLib
