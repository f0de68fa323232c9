// Turns the stored bytes of one key type's entries into ISEM or ESEM write commands.
#pragma once

#include "platform/agent/SemEntry.h"
#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/shadow/EmTable.h"

namespace Hardware::VornTunnel {

class SemShadowHelper : public SchanShadowLib::EmTableHelper {
  ZEL_TYPE(SemShadowHelper)
  ZEL_CONSTRUCTOR(SemShadowHelper, U32 numEntries, U32 keySizeBytes, U32 resultSizeBytes, SemKeyType keyType,
                  Ptr<const Vorn::Status> vornStatus, Ptr<const FapRevProperties> fapRevProperties);
  ZEL_INPUT(keyType, SemKeyType)
  ZEL_INPUT(vornStatus, Ptr<const Vorn::Status>)
  ZEL_INPUT(fapRevProperties, Ptr<const FapRevProperties>)

  Ptr<Quillix::SchanCmd> isemWriteCmd(const Quillix::Fapmask& fapmask, const SemEntry& entry) const;
  Ptr<Quillix::SchanCmd> esemWriteCmd(const Quillix::Fapmask& fapmask, const SemEntry& entry) const;
  // Bytes beyond the type's lengths are dropped, so the chips get exactly what the shadow keeps.
  Ptr<Quillix::SchanCmd> writeCmdFromEntry(const Quillix::Fapmask& fapmask, const U8* key, const U8* result,
                                           bool add) const;
  ZEL_FUNCTIONS(isemWriteCmd, esemWriteCmd, writeCmdFromEntry)

  // Whether the entry can be stored as it is, and an add sent to every chip of the mask.
  bool takes(const Quillix::Fapmask& fapmask, const SemEntry& entry) const;
  // A stored entry is kept if a chip of its scope can take it, or none is known yet.
  bool admits(const Quillix::Fapmask& fapmask, const U8* key, const U8* result) const override;

  Ptr<Quillix::SchanCmd> addCmdFromEntry(const Quillix::Fapmask& fapmask, const U8* key,
                                         const U8* result) const override;
  // These two leave out of the command's mask a chip that cannot take the entry, as one that joined after it
  // was stored.
  Ptr<Quillix::SchanCmd> delCmdFromEntry(const Quillix::Fapmask& fapmask, const U8* key) const override;
  Ptr<Quillix::SchanCmd> downloadCmdFromEntry(const Quillix::Fapmask& fapmask, const U8* key,
                                              const U8* result) const override;

 private:
  SemEntry entryOf(const U8* key, const U8* result, bool add) const;
  Ptr<Quillix::SchanCmd> writeCmd(const Quillix::Fapmask& fapmask, const SemEntry& entry) const;
  Quillix::Fapmask fapsUnableToTake(const Quillix::Fapmask& fapmask, const SemEntry& entry) const;
  // The FAPs of the mask that can take the entry, with a trace for each of the others.
  Quillix::Fapmask reachable(const char* operation, const Quillix::Fapmask& fapmask,
                             const SemEntry& entry) const;
};
ZEL_FACTORY(semShadowHelperFactory, SemShadowHelper)

}  // namespace Hardware::VornTunnel
