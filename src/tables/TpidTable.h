// The shadow of the six global TPIDs. It lives in process memory and starts as zeros, so after a restart the
// agent must set the TPIDs again before the first download. The null index raises the range error.
#pragma once

#include <array>

#include "platform/agent/Tpid.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

class TpidTable : public HwTableBase {
  ZEL_TYPE(TpidTable)
  ZEL_CONSTRUCTOR(TpidTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties)
      : HwTableBase(std::move(name), std::move(status), std::move(fapRevProperties)) {}

  TpidValue entry(Vorn::TpidIndex index) const { return entries_[position(index)]; }
  void entryIs(Vorn::TpidIndex index, TpidValue value) { entries_[position(index)] = value; }
  TpidValue entryDel(Vorn::TpidIndex index) { return std::exchange(entries_[position(index)], {}); }
  void entryDelAll() { entries_ = {}; }
  ZEL_FUNCTIONS(entry, entryIs, entryDel, entryDelAll)

  // The copies of each register.
  ZEL_ATTR(regVariantCount, U8, 5)

  TpidRegValue regValue(TpidRegIndex regIndex) const;
  // Only records the TPID. The next write of its register carries it.
  void updateEntry(Vorn::TpidIndex index, TpidValue value);
  // Records the TPID and returns the writes of its register for all FAPs. A write refused for a copy that no
  // chip has records nothing.
  Ptr<Quillix::SchanCmds> writeEntry(Vorn::TpidIndex index, TpidValue value);
  ZEL_FUNCTIONS(regValue, updateEntry, writeEntry)

  TableType type() const override { return TableType::tpid; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 private:
  static U8 position(Vorn::TpidIndex index);
  void enqueueRegister(Quillix::SchanCmds& batch, const Quillix::Fapmask& fapmask,
                       TpidRegIndex regIndex) const;

  std::array<TpidValue, Vorn::TpidIndex::count> entries_;
};
ZEL_FACTORY(tpidTableFactory, TpidTable)

}  // namespace Hardware::VornTunnel
