// The shadow of the chips' ISEM-A, ISEM-B and ESEM: one table for each key type. The downloads only build
// their commands, one batch for each key type that has any; the caller queues them.
#pragma once

#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/shadow/TableManager.h"
#include "sem/SemShadowTable.h"

namespace Hardware::VornTunnel {

class SemShadow : public Pilko::Node {
  ZEL_TYPE(SemShadow)
  ZEL_CONSTRUCTOR(SemShadow, Pilko::String name) : name_(std::move(name)) {}
  ZEL_INPUT(name, Pilko::String)

 private:
  Zel::KeyedMap<SemKeyType, Ptr<SemShadowTable>, ZEL_MODE()> table_;

 public:
  ZEL_READERS(table, SemKeyType, Ptr<SemShadowTable>)
  ZEL_REMOVERS(table, SemKeyType, Ptr<SemShadowTable>)
  ZEL_LISTED(table)

  // The key type's table, new if there was none. Other arguments than it was made from raise the
  // re-instantiation error.
  Ptr<SemShadowTable> tableIs(const Pilko::String& name, const Ptr<ShadowLib::ManagedTableBase>& managedTable,
                              SemKeyType keyType);

  // Leaves out the point-to-point, IPv6 VTEP, multicast, IPsec, uSID and local out-LIF key types.
  Ptr<Quillix::SchanCmdBatches> hardwareDownload(const Quillix::Fapmask& fapmask, SemTableType semType) const;
  Ptr<Quillix::SchanCmdBatches> hardwareMdbDownload(const Quillix::Fapmask& fapmask,
                                                    VornMdb::PhysicalTableId physicalTableId) const;
  ZEL_FUNCTIONS(tableIs, hardwareDownload, hardwareMdbDownload)

  // The record of deletes for FAPs away that the tables made from now on share; without one each table
  // keeps its own in process memory.
  void awayDeletesIs(std::shared_ptr<AwayDeletes> awayDeletes) { awayDeletes_ = std::move(awayDeletes); }

 private:
  std::shared_ptr<AwayDeletes> awayDeletes_;
};
ZEL_FACTORY(semShadowFactory, SemShadow)

// Gives the shadow a table for every key type, with the entries that the manager's region holds.
void registerSemShadowTables(const Ptr<ShadowLib::TableManager>& tableManager,
                             const Ptr<SemShadow>& semShadow, const Ptr<const Vorn::Status>& status,
                             const Ptr<const FapRevProperties>& fapRevProperties);

}  // namespace Hardware::VornTunnel
