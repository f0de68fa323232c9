// The bases of the commands that name a table of the table manager.
#pragma once

#include "base/asic/Raw.h"
#include "platform/mdb/TableIds.h"
#include "platform/schan/VornSchanCmdlet.h"

namespace VornMdb {

// An add or a delete in an exact-match table.
class EmTableSchanCmdlet : public Hardware::Vorn::VornSchanCmdlet {
  ZEL_TYPE(EmTableSchanCmdlet)
  ZEL_INPUT(physicalTableId, PhysicalTableId)

 protected:
  EmTableSchanCmdlet(const Quillix::Fapmask& fapmask, Ptr<const Hardware::Vorn::Status> vornStatus,
                     PhysicalTableId physicalTableId,
                     Hardware::Vorn::CoreInfo coreInfo = Hardware::Vorn::CoreInfo::core0)
      : VornSchanCmdlet(fapmask, std::move(vornStatus), coreInfo), physicalTableId_(physicalTableId) {}

 private:
  void fillCmdlet(Quillix::SchanCmdletBuf* buf, const Hardware::Vorn::FapRevision& fapRevision,
                  Quillix::Route& route) const final;
};

// The message for an exact-match table that has no request layout, which is any but the ISEMs and the ESEM.
// The format is this layer's own, and the same on both generations.
struct PlainEmRequest {
  static constexpr U32 commandWord = Quillix::SchanCmdletBuf::dataWord;
  static constexpr U32 keyWord = commandWord + 1;
  static constexpr U32 payloadWord = keyWord + Raw128::wordCount;

  // The header gives the length, so the command needs no word count of its own.
  void fill(Quillix::SchanCmdletBuf* buf) const;
  static PlainEmRequest from(const Quillix::SchanCmdletBuf& buf);

  EmCommand command;
  Raw128 key;
  Raw128 payload;
};

// A write of one entry of a managed table. Such a table is not repeated per core, so it goes to core 0.
class ManagedTableSchanCmdlet : public Hardware::Vorn::VornSchanCmdlet {
  ZEL_TYPE(ManagedTableSchanCmdlet)
  ZEL_INPUT(managedTableId, ManagedTableId)

  // Fills the message, and tells which entry it writes and how many bits that entry has.
  virtual void fillMdbSchanCmdlet(Quillix::SchanCmdletBuf* buf,
                                  const Hardware::Vorn::FapRevision& fapRevision, U8 coreId, U32& entryIndex,
                                  U32& entrySize) const = 0;

  void fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Hardware::Vorn::FapRevision& fapRevision,
                       U8 coreId) const final;
  // Unless a command knows better, this fills a message only to learn its entry.
  virtual U32 entryIndexOn(const Hardware::Vorn::FapRevision& fapRevision) const;

 protected:
  ManagedTableSchanCmdlet(const Quillix::Fapmask& fapmask, Ptr<const Hardware::Vorn::Status> vornStatus,
                          ManagedTableId managedTableId)
      : VornSchanCmdlet(fapmask, std::move(vornStatus)), managedTableId_(managedTableId) {}

 private:
  void fillCmdlet(Quillix::SchanCmdletBuf* buf, const Hardware::Vorn::FapRevision& fapRevision,
                  Quillix::Route& route) const final;
  U32 fillEntry(Quillix::SchanCmdletBuf* buf, const Hardware::Vorn::FapRevision& fapRevision,
                U8 coreId) const;
};

}  // namespace VornMdb
