// The register writes of VLAN editing: Jericho2's global TPIDs, and the first generation's header sizes.
#pragma once

#include "accessors/FheiIveSizeReg.h"
#include "accessors/GlobalTpid.h"
#include "commands/FapMaskTypes.h"
#include "commands/Frame.h"
#include "platform/agent/Tpid.h"

namespace Hardware::VornTunnel {

// Writes one copy of one of the three TPID registers. Variant 0 exists once per chip, the others once per
// core. A register or a copy that no chip has raises the range error.
class TpidRegWriteCmd : public EntryWriteCmd<GlobalTpid_0_1> {
  ZEL_TYPE(TpidRegWriteCmd)
  ZEL_CONSTRUCTOR(TpidRegWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  TpidRegIndex regIndex, TpidRegValue regVal, U8 variant);
  ZEL_INPUT(regIndex, TpidRegIndex)
  ZEL_INPUT(regVal, TpidRegValue)

  void setCoreInfo();
  // The register's bytes, for scripts.
  Pilko::String tpidRegData_py() const;
  ZEL_FUNCTIONS(variant, setCoreInfo, tpidRegData_py)

  FapMaskTypes fapMaskTypesList() const override { return secondGenerationMaskTypes(); }
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  template <class Register>
  void fillRegister(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId,
                    void (Register::*evenTpidIs)(U16), void (Register::*oddTpidIs)(U16)) const;
};
ZEL_FACTORY(tpidRegWriteCmdFactory, TpidRegWriteCmd)

class FheiIveSizeWriteCmd : public EntryWriteCmd<FheiIveSizeReg> {
  ZEL_TYPE(FheiIveSizeWriteCmd)
  ZEL_CONSTRUCTOR(FheiIveSizeWriteCmd, const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status,
                  const Raw256& image);

  // The image's bytes, for scripts.
  Pilko::String fheiIveSizeData_py() const;
  ZEL_FUNCTIONS(fheiIveSizeData_py)

  FapMaskTypes fapMaskTypesList() const override { return firstGenerationMaskTypes(); }
  void fillSchanCmdlet(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId) const override;

 private:
  Raw256 image_;
};
ZEL_FACTORY(fheiIveSizeWriteCmdFactory, FheiIveSizeWriteCmd)

}  // namespace Hardware::VornTunnel
