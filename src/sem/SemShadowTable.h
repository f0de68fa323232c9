// The shadow of one key type's exact-match entries. The entries outlive the process; this class adds on which
// FAPs this run has programmed each key, and on which an earlier run had left it. In both collections a key
// that is for all FAPs is recorded under the one id SemKeyAndFap::allFaps, apart from its per-FAP entries.
#pragma once

#include <memory>

#include "platform/agent/SemEntry.h"
#include "platform/shadow/EmTable.h"
#include "sem/AwayDeletes.h"

namespace Hardware::VornTunnel {

class SemShadowTable : public SchanShadowLib::EmTable {
  ZEL_TYPE(SemShadowTable)
  ZEL_CONSTRUCTOR(SemShadowTable, const Pilko::String& name,
                  const Ptr<ShadowLib::ManagedTableBase>& managedTable, SemKeyType keyType);
  ZEL_INPUT(keyType, SemKeyType)
  ZEL_MAP(keyToFaps, SemKey, Quillix::Fapmask)
  ZEL_MAP(startupKeyToFaps, SemKey, Quillix::Fapmask)
  // The audits begun on the table. Until the first, the chips hold what the run before left, whether this
  // run asks for it again or not.
  ZEL_ATTR(audits, U32, 0)

  void updateKeyToFaps(const SemKey& key, const Quillix::Fapmask& fapmask, bool add, bool startup);

  // Changes the shadow and returns the commands, for the caller to queue. An add that finds no room or that
  // some chip of the mask cannot take, and a key that is more than the shadow keeps, change nothing and
  // return an empty batch.
  Ptr<Quillix::SchanCmds> processEntry(const Quillix::Fapmask& fapmask, const SemEntry& entry);

  // Whether the entry can be stored as it is, and an add sent to every chip of the mask that the system has.
  bool takes(const Quillix::Fapmask& fapmask, const SemEntry& entry) const;

  // Whether this run has programmed the key for every id of the mask, all FAPs being the one id allFaps.
  bool hasKey(const Quillix::Fapmask& fapmask, const SemKey& key) const;

  // Whether an add is refused outright. A key that survived a restart on any of these FAPs is not, for it may
  // need no more room than it has; processEntry then has the last word.
  bool isFullFor(const Quillix::Fapmask& fapmask, const SemKey& key) const;

  // Whether the run before left the key for scopes of the other kind (single FAPs against all FAPs) and no
  // audit has begun to withdraw it yet.
  bool heldBeforeOtherwise(const SemKey& key, bool common) const {
    return (common ? divergentBefore_ : commonBefore_) && !audits() && startupHoldsOtherwise(key, common);
  }

  // Deletes that have not reached the chips: those of FAPs that were away, or that went while the delete was
  // on its way, and those still on their way to FAPs that are up. Those chips may hold the key still. A
  // delete that processEntry makes records itself here, before the shadow changes; whoever queues it takes
  // out the FAPs that the ring has carried it to; a key that the shadow stores for those FAPs leaves the
  // record, for the download brings it, before the shadow can delete it again. The record is the shadow's
  // (SemShadow::awayDeletesIs), or else this table's alone. `last`: the shadow holds the key for no FAP once
  // the delete is in.
  void undeliveredIs(const Quillix::Fapmask& fapmask, const SemKey& key, bool last = false);
  void deliveredTo(const Quillix::Fapmask& fapmask, const SemKey& key);
  // A delete that reached the chips takes the FAPs out only while no later delete of the key is recorded.
  AwayDeletes::Version recordedVersion(const SemKey& key) const {
    return awayDeletes_->version(tag(), key.bytes());
  }
  // Their owner commits the deliveries once it has told every one that it knows.
  void delivered(const Quillix::Fapmask& fapmask, AwayDeletes::Version version, U32 count = 1) {
    awayDeletes_->delivered(fapmask, version, count);
  }
  void commitDeliveries() { awayDeletes_->commitDeliveries(); }
  // The keys recorded for any of the FAPs, with those of them.
  std::vector<std::pair<SemKey, Quillix::Fapmask>> undelivered(const Quillix::Fapmask& fapmask) const;
  // The FAPs are up again: what the shadow stores for them reaches their chips with the download.
  void cameBack(const Quillix::Fapmask& fapmask);
  void awayDeletesIs(std::shared_ptr<AwayDeletes> awayDeletes) { awayDeletes_ = std::move(awayDeletes); }
  // The entries that a layout of other sizes left and this one has no room for go into the record, for every
  // FAP that held them, before the copy of the layout before is let go: a kill before the audit has
  // withdrawn them must not leave them on the chips. Until it has, a start's deletes leave them alone, as an
  // uninterrupted start does.
  void keepDropped();
  bool awaitsAudit(const SemKey& key) const { return awaitingAudit_.contains(key); }
  void audited() { awaitingAudit_.clear(); }
  // All zeros for a key that the FAP lacks.
  SemPayload payload(Quillix::FapId fapId, const SemKey& key) const;

  void handleInitialized();
  ZEL_FUNCTIONS(updateKeyToFaps, processEntry, hasKey, payload, handleInitialized)

  // One batch: the commands of all entries, then their twins.
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;
  // Spares startupKeyToFaps.
  void clearTable() override;

 private:
  Quillix::Fapmask presentFaps() const;
  U32 tag() const { return Zel::valueOf(keyType_); }
  bool startupHoldsOtherwise(const SemKey& key, bool common) const;

  std::shared_ptr<AwayDeletes> awayDeletes_ = std::make_shared<AwayDeletes>();
  // Keys stored while FAPs were away that neither the shadow nor the record held for them: their chips lack
  // them, so their delete is not recorded. This run alone knows them, which costs a start a delete at most
  // for each key that the shadow holds.
  Zel::HashMap2018<SemKey, Quillix::Fapmask> addedWhileAway_;
  Zel::HashMap2018<SemKey, bool> awaitingAudit_;  // the keys that keepDropped() recorded
  // Whether any key was found at the start for all FAPs, and any for single FAPs.
  bool commonBefore_ = false, divergentBefore_ = false;
};
ZEL_FACTORY(semShadowTableFactory, SemShadowTable)

// For those who only look payloads up.
class SemShadowTableReader : public SchanShadowLib::EmTableReader {
  ZEL_TYPE(SemShadowTableReader)
  ZEL_CONSTRUCTOR(SemShadowTableReader, const Ptr<const SemShadowTable>& semShadowTable)
      : EmTableReader(semShadowTable), semShadowTable_(semShadowTable) {}
  ZEL_INPUT(semShadowTable, Ptr<const SemShadowTable>)

  SemPayload payload(Quillix::FapId fapId, const SemKey& key) const;
  ZEL_FUNCTIONS(payload)
};
ZEL_FACTORY(semShadowTableReaderFactory, SemShadowTableReader)

}  // namespace Hardware::VornTunnel
