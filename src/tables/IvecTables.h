// The shadows of ingress VLAN editing: the edits (IVEC), and which of them each IVE profile applies to each
// tag format (IVECT). Their entries lie in collections of the agent's, and are overwritten but never removed.
// `addEntry` records one and returns its writes for all FAPs; queuing them is the caller's business.
#pragma once

#include "platform/agent/IvecEntries.h"
#include "tables/HwTableBase.h"

namespace Hardware::VornTunnel {

class IvecTable : public HwTableBase {
  ZEL_TYPE(IvecTable)
  ZEL_CONSTRUCTOR(IvecTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<IvecEntries> ivecEntries);
  ZEL_INPUT(ivecEntries, Ptr<IvecEntries>)

  // The copies of the table, on the chips that have most.
  static constexpr U8 numVariants() { return 3; }
  Ptr<Quillix::SchanCmds> addEntry(Vorn::IvecIndex ivecIndex, const Vorn::IvecFormat& ivecFormat);
  // Whether every chip present holds the edit, whatever its index.
  bool takes(const Vorn::IvecFormat& ivecFormat) const;
  ZEL_FUNCTIONS(numVariants, addEntry)

  TableType type() const override { return TableType::ivec; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 private:
  // The FAPs of the mask that have the index but cannot hold the edit there, each named in a trace.
  Quillix::Fapmask fapsUnable(Vorn::IvecIndex ivecIndex, const Vorn::IvecFormat& ivecFormat,
                              const Quillix::Fapmask& fapmask) const;
};
ZEL_FACTORY(ivecTableFactory, IvecTable)

class IvectTable : public HwTableBase {
  ZEL_TYPE(IvectTable)
  ZEL_CONSTRUCTOR(IvectTable, Pilko::String name, Ptr<const Vorn::Status> status,
                  Ptr<const FapRevProperties> fapRevProperties, Ptr<IvectEntries> ivectEntries);
  ZEL_INPUT(ivectEntries, Ptr<IvectEntries>)

  static constexpr U8 numVariants() { return 2; }
  Ptr<Quillix::SchanCmds> addEntry(Vorn::IveProfile iveProfile, Vorn::VlanTagFormat vlanTagFormat,
                                   Vorn::IvecIndex ivecIndex);
  // The key of a row's first entry. A FAP type without the table, or a row past its layout, raises the range
  // error.
  static IvectIndex tableIndexToIvectIndex(U32 tableIndex, Vorn::FapType fapType);
  // All entries of the Jericho2 row that holds the key; the null index where there is none.
  IvectWriteCmdData getWriteCmdData(const IvectIndex& ivectIndex) const;
  // Whether the chips present take the entry: one of them at least has it, and none of its writes would fail
  // on one. A first-generation chip gets no entry that it lacks. Index 0 fits every entry there is.
  bool takes(const IvectIndex& ivectIndex, Vorn::IvecIndex ivecIndex) const;
  // Whether none of the entry's writes would fail on a chip present, whether or not one has the entry.
  bool fits(const IvectIndex& ivectIndex, Vorn::IvecIndex ivecIndex) const;
  ZEL_FUNCTIONS(numVariants, addEntry, tableIndexToIvectIndex, getWriteCmdData)

  TableType type() const override { return TableType::ivect; }
  Ptr<Quillix::SchanCmds> download(const Pilko::String& chipName,
                                   const Quillix::Fapmask& fapmask) const override;

 private:
  // Every row of each copy that the revision has, with what its chips can hold.
  void enqueueRows(Quillix::SchanCmds& batch, const Quillix::Fapmask& fapmask,
                   const Vorn::FapRevision& revision) const;
  // The entry's index, or 0 where the chip type cannot hold it, named in a trace if `traced`.
  Vorn::IvecIndex heldFor(const IvectIndex& ivectIndex, ChipType chipType, const Quillix::Fapmask& fapmask,
                          bool traced) const;
};
ZEL_FACTORY(ivectTableFactory, IvectTable)

}  // namespace Hardware::VornTunnel
