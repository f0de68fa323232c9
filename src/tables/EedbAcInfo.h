// The registry of the out-AC banks: for each pool, the shadow of its bank and the queue that the shadow and
// the bank's downloader share. The L3 sub-interface pool lies in the bank of the common pool.
#pragma once

#include "tables/VornEedbAcTable.h"

namespace Hardware::VornTunnel {

class EedbAcInfoEntry : public Pilko::Node {
  ZEL_TYPE(EedbAcInfoEntry)
  ZEL_CONSTRUCTOR(EedbAcInfoEntry, OutAcPool pool) : pool_(pool) {}
  ZEL_INPUT(pool, OutAcPool, .id = 130)
  ZEL_ATTR(shadow, Ptr<VornEedbAcTable>, nullptr, .id = 131)
  ZEL_OWNED(downloadQueue, OutAcDownloadQueue, .id = 132)
};

class EedbAcInfo : public Pilko::Node {
  ZEL_TYPE(EedbAcInfo)
  ZEL_CONSTRUCTOR(EedbAcInfo);
  ~EedbAcInfo() override;
  ZEL_OWNED_MAP(entry, OutAcPool, EedbAcInfoEntry)

  // Gives the shadow the bank and the pool's queue. A later call replaces the shadow and keeps the queue.
  Ptr<EedbAcInfoEntry> acInfoIs(OutAcPool pool, Vorn::EedbBank bank, const Ptr<VornEedbAcTable>& shadow);
  // The entry that serves the pool, or null.
  Ptr<EedbAcInfoEntry> acInfo(OutAcPool pool) const;
  ZEL_FUNCTIONS(acInfoIs, acInfo)

  // The shadow that serves the pool; its absence ends the process.
  VornEedbAcTable& shadowOf(OutAcPool pool) const;

 private:
  // The pool whose entry serves the pool.
  static OutAcPool bankPool(OutAcPool pool);

  // Every write asks for its pool's shadow: the entries are read from a copy by pool, which a follower
  // renews at each change of the map.
  class Follower;
  const EedbAcInfoEntry* copies_[Zel::valueOf(OutAcPool::poolSviEgress) + 1] = {};
  Ptr<Follower> follower_;  // the first to hear each change
};
ZEL_FACTORY(eedbAcInfoFactory, EedbAcInfo)

}  // namespace Hardware::VornTunnel
