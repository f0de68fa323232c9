/*
 * Turns a request to add or delete a key into ring commands and keeps the shadow's view of that
 * key in step. Construction walks the stored entries once to learn what an earlier run left; after
 * that, changes go through processEntry. It refuses what cannot be taken, notes which FAPs that
 * are away need a later delete, changes the shadow, and updates keyToFaps last, so an early return
 * leaves that map as it was. The order of the bookkeeping matters, since the FAPs that held a key
 * must be read before the shadow changes.
 */
#include "sem/SemShadowTable.h"

#include "base/zel/Clock.h"
#include "base/zel/Errors.h"
#include "base/zel/Trace.h"
#include "commands/SemUtils.h"
#include "sem/AwayFaps.h"
#include "sem/SemShadowHelper.h"

ZEL_SOURCE("SemShadow")
ZEL_TRACE_FACILITY("SemShadow")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;
using Quillix::SchanCmds;

namespace {

// Folds only the exact all-FAPs mask into the single id; a mask that names several FAPs passes
// unchanged. Both sides of a comparison with keyToFaps must use this form.
[[gnu::always_inline]] inline Fapmask normalised(const Fapmask& fapmask) {
  return fapmask == Fapmask::allFaps() ? Fapmask{SemKeyAndFap::allFaps} : fapmask;
}

void enqTwins(const Ptr<const Quillix::SchanCmd>& cmd, const Ptr<SchanCmds>& cmds) {
  doMaybeEnqueueIsem3ReplicationCmd(cmd, cmds);
  doMaybeEnqueueEsemCore1Cmd(cmd, cmds);
}

// Serves the table and its reader alike, since each offers entry(). The buffer starts zeroed, and
// a miss returns before it is used.
SemPayload payloadCommon(const auto& source, Quillix::FapId fapId, const SemKey& key) {
  SemPayloadStruct result{};
  if (!source.entry(fapId, key.bytes().data(), result.data())) {
    ZEL_TRACE(0, __func__, " entry not found for key ", key, " fapId ", fapId, ", returning empty payload");
    return {};
  }
  const SemPayload payload(result);
  ZEL_TRACE(0, __func__, " found payload ", payload);
  return payload;
}

// The unchecked cast relies on handleInitialized having asserted the helper's type during
// construction.
const Vorn::Status& statusOf(const ShadowLib::ManagedTableBase& table) {
  return *static_cast<const SemShadowHelper&>(*table.helper()).vornStatus();
}

}  // namespace

SemShadowTable::SemShadowTable(const Pilko::String& name,
                               const Ptr<ShadowLib::ManagedTableBase>& managedTable, SemKeyType keyType)
    : EmTable(name, managedTable), keyType_(keyType) {
  handleInitialized();
}

void SemShadowTable::handleInitialized() {
  ZEL_TRACE(0, "SemShadowTable::", __func__, " ", name());
  const auto semShadowHelper = Pilko::dynamicCast<const SemShadowHelper>(managedTable()->helper());
  ZEL_SASSERT(semShadowHelper, "For SemShadowTable, table helper must be of type SemShadowHelper");
  ZEL_SASSERT(semShadowHelper->keyType() == keyType(), "Helper keyType is ", semShadowHelper->keyType(),
              ", should be ", keyType());

  for (SchanShadowLib::EmTableIteratorConst entry(*this); entry; ++entry) {
    updateKeyToFaps(SemKey(keyType_, entry->key), entry->fapmask, /*add=*/true, /*startup=*/true);
  }
}

void SemShadowTable::updateKeyToFaps(const SemKey& key, const Fapmask& fapmask, bool add, bool startup) {
  ZEL_TRACE(0, __func__, " table ", name(), " key ", key, " fapmask ", fapmask);
  const Fapmask faps = normalised(fapmask);
  if (startup) {
    // A key found at the start can only be added, though the agent may ask otherwise by name.
    if (!add) Zel::raise<Zel::RangeError>("updateKeyToFaps: a key found at the start is added, not deleted");
    // If a key turns up in several entries, their FAPs add up: one for FAP 1 and one for FAP 2
    // leave {1, 2}.
    startupKeyToFapsIs(key, startupKeyToFaps(key) | faps);
    // These flags are only ever raised, and let heldBeforeOtherwise answer without a look-up when
    // no key of the other kind was found.
    commonBefore_ |= faps.fapId(SemKeyAndFap::allFaps);
    divergentBefore_ |= !(faps - Fapmask{SemKeyAndFap::allFaps}).empty();
  } else if (add) {
    keyToFapsIs(key, keyToFaps(key) | faps);
  } else if (const Fapmask rest = keyToFaps(key) - faps) {
    // Deleting FAP 1 from {1, 2} keeps the key with {2}; deleting FAP 2 then leaves nothing, and
    // the key itself goes.
    keyToFapsIs(key, rest);
  } else {
    keyToFapsDel(key);
  }
}

bool SemShadowTable::hasKey(const Fapmask& fapmask, const SemKey& key) const {
  ZEL_TRACE(0, "SemShadowTable::", __func__, " ", name(), " fapmask ", fapmask, " key ", key);
  // Asking for {1, 2} when only {1} is recorded leaves {2}, so the answer is no. A key recorded
  // under allFaps does not answer for a single FAP, and an empty mask is always held.
  return (normalised(fapmask) - keyToFaps(key)).empty();
}

bool SemShadowTable::isFullFor(const Fapmask& fapmask, const SemKey& key) const {
  // The last test takes the mask as given, because it is compared with the FAPs of stored entries
  // and not with keyToFaps. In a full shadow, a key left on FAP 1 and asked for on {1, 2} is
  // therefore not refused here.
  return !hasKey(fapmask, key) && isFull() && (fapsHolding(key.bytes().data()) & fapmask).empty();
}

bool SemShadowTable::startupHoldsOtherwise(const SemKey& key, bool common) const {
  const Fapmask before = startupKeyToFaps(key);
  // With {2} left from before, a request for all FAPs collides, while one for FAP 3 does not.
  return common ? !(before - Fapmask{SemKeyAndFap::allFaps}).empty() : before.fapId(SemKeyAndFap::allFaps);
}

Ptr<SchanCmds> SemShadowTable::processEntry(const Fapmask& fapmask, const SemEntry& entry) {
  ZEL_TRACE(0, "SemShadowTable::", __func__, " ", name(), " fapmask ", fapmask, " entry ", entry);
  ZEL_SASSERT(entry.key().keyType() == keyType(), "Invalid keyType ", entry.key().keyType(), ", expected ",
              keyType());

  Ptr<SchanCmds> cmds = Quillix::schanCmdsFactory();
  if (!takes(fapmask, entry)) {
    ZEL_TRACE(0, "SemShadowTable::", __func__, " ", name(), " not every chip can take entry ", entry,
              " fapmask ", fapmask, ", returning empty cmdBatch");
    return cmds;
  }
  if (entry.isAdd() && isFullFor(fapmask, entry.key())) {
    ZEL_TRACE(0, "SemShadowTable::", __func__, " ", name(), " shadow is full, returning empty cmdBatch");
    return cmds;
  }

  const SemKeyStruct key = entry.key().bytes();
  const Vorn::Status& status = statusOf(*managedTable());
  const Fapmask away = awayFaps(status) & fapmask;
  Ptr<Quillix::SchanCmd> cmd;
  if (entry.isAdd()) {
    // Must be read before entryIs, after which a FAP that already held the key looks the same as
    // one that has just gained it.
    const Fapmask heldBefore = away ? away & fapsHolding(key.data()) : away;
    cmd = entryIs(fapmask, key.data(), entry.payload().bytes().data());
    if (cmd->fapmask().empty()) {
      ZEL_TRACE(0, "SemShadowTable::", __func__, " ", name(),
                " not enough room to add entry, returning empty cmdBatch");
      return cmds;
    }
    if (away) {
      // With FAPs 4, 5 and 6 away, the key held for 4 and an undelivered delete recorded for 5,
      // only 6 is noted: the chips of 4 and 5 may still hold the key. This has to precede
      // deliveredTo, which drops 5 from the record.
      if (const Fapmask added = away - heldBefore - awayDeletes_->faps(tag(), key)) {
        addedWhileAway_[entry.key()] |= added;
      }
    }
    // What is stored reaches a FAP that is away with the download when it comes back.
    if (!awayDeletes_->empty()) deliveredTo(fapmask, entry.key());
  } else {
    // One look-up of the key serves the record and the shadow.
    const auto found = find(key.data());
    // Until the ring has carried the delete to the chips of the FAPs that are up, only the record tells a
    // later start that they may hold the key: their owner takes them out once it has.
    Fapmask undelivered = found.faps & fapmask & status.fapmask();
    if (away) {
      Fapmask* added = addedWhileAway_.find(entry.key());
      // If FAPs 4 and 5 are away and both hold the key, but 5 gained it while away, only 4 is
      // recorded. The note is read here before the next line takes the deleted FAPs out of it.
      undelivered |= (away & found.faps) - (added ? *added : Fapmask());
      if (added && (*added -= fapmask).empty()) addedWhileAway_.erase(entry.key());
    }
    // A key that the shadow holds for none of these FAPs records nothing. Deleting {1} from {1, 2}
    // passes `last` as false, for FAP 2 still holds it.
    if (undelivered) undeliveredIs(undelivered, entry.key(), /*last=*/(found.faps - fapmask).empty());
    cmd = entryDel(found, fapmask, key.data());
  }

  cmds->cmdEnq(cmd);
  enqTwins(cmd, cmds);
  updateKeyToFaps(entry.key(), fapmask, entry.isAdd(), /*startup=*/false);
  return cmds;
}

void SemShadowTable::undeliveredIs(const Fapmask& fapmask, const SemKey& key, bool last) {
  ZEL_TRACE(0, "SemShadowTable::", __func__, " ", name(), " key ", key, " fapmask ", fapmask);
  // The tag keeps equal key bytes of different key types apart when tables share one record.
  awayDeletes_->add(tag(), key.bytes(), fapmask, last);
}

void SemShadowTable::keepDropped() {
  const auto& entries = Pilko::checkedCast<const ShadowLib::ManagedEmTable>(*managedTable());
  if (entries.dropped().empty()) return;
  const Fapmask expected = presentFaps() | awayFaps(statusOf(*managedTable()));
  for (const auto& dropped : entries.dropped()) {
    const SemKey key(keyType_, dropped.key);
    // The single id is widened to the full mask so that the intersection yields real FAPs: with 1
    // and 2 present and 3 away, {1, 2, 3} is recorded.
    const Fapmask held = dropped.fapmask.fapId(SemKeyAndFap::allFaps) ? Fapmask::allFaps() : dropped.fapmask;
    undeliveredIs(held & expected, key);
    awaitingAudit_.tryEmplace(key, true);
  }
}

void SemShadowTable::deliveredTo(const Fapmask& fapmask, const SemKey& key) {
  awayDeletes_->drop(tag(), key.bytes(), fapmask);
}

std::vector<std::pair<SemKey, Fapmask>> SemShadowTable::undelivered(const Fapmask& fapmask) const {
  std::vector<std::pair<SemKey, Fapmask>> keys;
  if (awayDeletes_->empty()) return keys;
  for (const auto& [key, faps] : awayDeletes_->of(tag(), fapmask))
    keys.emplace_back(SemKey(keyType_, key), faps);
  return keys;
}

// Once a FAP is back, the download gives its chips the key, so a later delete must be recorded for
// it should it go away again. A key noted for {4, 5} keeps {5} when 4 returns, and is forgotten
// when 5 does.
void SemShadowTable::cameBack(const Fapmask& fapmask) {
  if (addedWhileAway_.empty()) return;
  Zel::HashMap2018<SemKey, Fapmask> stillAway;
  for (const auto& [key, faps] : addedWhileAway_) {
    if (const Fapmask rest = faps - fapmask) stillAway.tryEmplace(key, rest);
  }
  addedWhileAway_ = std::move(stillAway);
}

Fapmask SemShadowTable::presentFaps() const { return statusOf(*managedTable()).fapmask(); }

bool SemShadowTable::takes(const Fapmask& fapmask, const SemEntry& entry) const {
  return static_cast<const SemShadowHelper&>(*managedTable()->helper()).takes(fapmask, entry);
}

SemPayload SemShadowTable::payload(Quillix::FapId fapId, const SemKey& key) const {
  ZEL_TRACE(0, "SemShadowTable::", __func__, " ", name(), " fapId ", fapId, " key ", key);
  return payloadCommon(*this, fapId, key);
}

Ptr<SchanCmds> SemShadowTable::download(const Pilko::String& chipName, const Fapmask& fapmask) const {
  ZEL_TRACE(4, "SemShadowTable::", __func__, " ", name(), " fapmask ", fapmask);
  const Zel::Seconds start = Zel::System::currentTime();

  const Ptr<SchanCmds> cmds = EmTable::download(chipName, fapmask);
  const Ptr<SchanCmds> twins = Quillix::schanCmdsFactory();
  for (const auto& cmd : cmds->cmd()) enqTwins(cmd, twins);

  // No command has more than one twin, so they all fit one batch.
  Quillix::SchanCmdBatchBuilder batchBuilder(2 * cmds->cmdCount() + 1);
  // Five commands with a twin each make ten, within a size of eleven; with no commands the size is
  // still one.
  batchBuilder.enqAll(cmds);
  batchBuilder.enqAll(twins);
  ZEL_TRACE(4, "SemShadowTable::", __func__, " ", name(), " total number of commands ",
            batchBuilder.cmdCount(), ", took ", Zel::System::currentTime() - start, " seconds");
  // With nothing enqueued there is no current batch, and the caller gets an empty one instead of
  // null.
  if (batchBuilder.currentBatch()) return batchBuilder.currentBatch();
  ZEL_ASSERT(batchBuilder.cmdCount() == 0);
  return Quillix::schanCmdsFactory();
}

void SemShadowTable::clearTable() {
  EmTable::clearTable();
  // Without this, hasKey would go on claiming keys whose entries have just been cleared.
  keyToFapsDelAll();
}

SemPayload SemShadowTableReader::payload(Quillix::FapId fapId, const SemKey& key) const {
  ZEL_TRACE(0, "SemShadowTableReader::", __func__, " ", semShadowTable_->name(), " fapId ", fapId, " key ",
            key);
  // The look-up goes through the reader's own entry(); the table only lends its name to the trace.
  return payloadCommon(*this, fapId, key);
}

}  // namespace Hardware::VornTunnel
