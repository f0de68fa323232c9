/*
 * Couples each change of the managed table with the command that carries it to the chip. The
 * stored entries are also the source of a download, which walks the slots and turns those that
 * concern the requested FAPs back into commands.
 */
#include "platform/shadow/EmTable.h"

namespace SchanShadowLib {

using Quillix::Fapmask;
using ShadowLib::ManagedEmTable;

EmTable::EmTable(const Pilko::String& name, const Ptr<ShadowLib::ManagedTableBase>& managedTable)
    : HwTableBase(name),
      managedTable_(managedTable),
      entries_(Pilko::checkedCast<ManagedEmTable>(*managedTable)) {
  // Checked once here, because helper() relies on it in its static_cast.
  Pilko::checkedCast<const EmTableHelper>(*entries_.helper());
}

Ptr<Quillix::SchanCmd> EmTable::entryIs(const Fapmask& fapmask, const U8* key, const U8* result) {
  return helper().addCmdFromEntry(entries_.put(fapmask, key, result) ? fapmask : Fapmask(), key, result);
}

Ptr<Quillix::SchanCmd> EmTable::entryDel(const Fapmask& fapmask, const U8* key) {
  entries_.remove(fapmask, key);
  return helper().delCmdFromEntry(fapmask, key);
}

U32 EmTable::size() const { return static_cast<U32>(ManagedEmTable::areaBytes(helper())); }

Ptr<Quillix::SchanCmds> EmTable::download(const Pilko::String&, const Fapmask& fapmask) const {
  auto cmds = Quillix::schanCmdsFactory();
  for (EmTableIteratorConst entry(*this); entry; ++entry) {
    // An entry held for FAPs 1 and 2 goes only to FAP 2 if the mask is {2}.
    const Fapmask faps = entry->fapmask & fapmask;
    if (faps) cmds->cmdEnq(helper().downloadCmdFromEntry(faps, entry->key.data(), entry->result.data()));
  }
  return cmds;
}

// A vacant slot yields an entry with an empty mask, which is skipped. The entry is emptied first,
// so that the loop runs at all and the iterator turns false after the last slot.
void EmTableIteratorConst::operator++() {
  entry_ = {};
  while (!*this && nextSlot_ < entries_.slots()) entry_ = entries_.entry(nextSlot_++);
}

}  // namespace SchanShadowLib
