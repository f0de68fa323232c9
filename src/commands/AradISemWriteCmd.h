// Adds or deletes one ingress exact-match entry: through the management register on the first generation, and
// on the second by a request whose format follows the key's type.
#pragma once

#include "commands/FapMaskTypes.h"
#include "platform/agent/SemEntry.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/mdb/Cmdlets.h"

namespace Hardware::VornTunnel {

class AradISemWriteCmd : public VornMdb::EmTableSchanCmdlet {
  ZEL_TYPE(AradISemWriteCmd, .index = 0)
  ZEL_CONSTRUCTOR(AradISemWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  VornMdb::PhysicalTableId physicalTableId, SemTableType isemTableType,
                  const SemEntry& request, bool isConvergentEntry,
                  Ptr<const FapRevProperties> fapRevProperties);
  ZEL_INPUT(isemTableType, SemTableType)
  ZEL_INPUT(request, SemEntry)
  ZEL_INPUT(isConvergentEntry, bool)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)

  // Whether a FAP of the revision can be sent the request, or is sent nothing for it, where the result's
  // in-LIF is placed in the layout of `inLifLayout`.
  static bool takes(const SemEntry& request, const Vorn::FapRevision& fapRevision, Vorn::FapType inLifLayout,
                    const Ptr<const FapRevProperties>& fapRevProperties);

  // Writes the key and the result into the request that lies at `data`.
  void emFillAppDbFields(const Vorn::FapRevision& fapRevision, U8* data, U16 length, bool existing,
                         U8 variant) const;

  // A VNI may resolve differently on each core, and the cores of some chips look it up in different tables.
  FapMaskTypes fapMaskTypesListISem3VxlanVni() const;
  FapMaskTypes fapMaskTypesListISem2VxlanVni() const;
  FapMaskTypes fapMaskTypesListISemVxlanVni() const;

  bool isConvergentAcrossCore() const { return request_.key().isConvergentAcrossCore(); }
  U8 localCoreId() const { return request_.key().localCoreId(); }

  ZEL_FUNCTIONS(emFillAppDbFields, fapMaskTypesListISem3VxlanVni, fapMaskTypesListISem2VxlanVni,
                fapMaskTypesListISemVxlanVni, isConvergentAcrossCore, localCoreId)

  U32 dwc_write() const override;
  U32 vorn_dwc_write(const Vorn::FapRevision& fapRevision) const override;
  FapMaskTypes fapMaskTypesList() const override;
  // A FAP that came up after the command was queued may not take it.
  bool reaches(Quillix::FapId fap, const Vorn::FapRevision& fapRevision) const override;
  void fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
                       U8 coreId) const override;
  void emFillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const;

 private:
  U8 requestVariant(Vorn::FapRevMajor major) const;
  U32 hwResult(Vorn::FapRevMajor major) const;
};
ZEL_FACTORY(aradISemWriteCmdFactory, AradISemWriteCmd)

}  // namespace Hardware::VornTunnel
