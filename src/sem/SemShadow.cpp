/*
 * Makes the shadow tables and turns what they hold into write commands for a set of FAPs.
 * registerSemShadowTables fills the map through tableIs and has to run before hardwareDownload,
 * which fails on a listed key type without a table. Both downloads ask each chosen table for its
 * commands and collect these into batches: one chooses by a fixed list for each SEM, the other by
 * physical table id.
 */
#include "sem/SemShadow.h"

#include "base/zel/Clock.h"
#include "base/zel/Trace.h"
#include "commands/AradISemWriteCmd.h"
#include "commands/SemUtils.h"
#include "sem/SemShadowConstants.h"
#include "sem/SemShadowHelper.h"

ZEL_SOURCE("SemShadow")
ZEL_TRACE_FACILITY("SemShadow")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;
using Quillix::SchanCmdBatches;
using Quillix::SchanCmds;
using enum SemKeyType;

namespace {

// The order of a list is the order of the batches. isemInAc stands in the lists of both ISEMs, so
// its commands must be split by goingTo. The arrays are static because the returned span only
// points at them.
std::span<const SemKeyType> downloadOrder(SemTableType semType) {
  static constexpr SemKeyType isemA[] = {
      isemMplsLabel,       isemMplsLabelManaged, isemPimBidir,      isemTapAggMplsTerm,
      isemTapAggVxlanTerm, isemTunnel,           isemTunnelEncoded, isemTunnelEncodedManaged,
      isemTunnelManaged,   isemInnerEth,         isemVxlanVtep,     isemInAc,
      isemVplsGlobInLifVid};
  static constexpr SemKeyType isemB[] = {isemTcamSharing, isemVxlanVni, isemVxlanVni2Vrf, isemInAc,
                                         isemInnerEthVlan};
  static constexpr SemKeyType esem[] = {esemVsiVd, esemCvidVdFodo, esemGlobInLifVd};
  switch (semType) {
    case SemTableType::isemA: return isemA;
    case SemTableType::isemB: return isemB;
    case SemTableType::esem: return esem;
  }
  ZEL_FAIL("false", "Unhandled semType ", semType);
}

// In-AC keys are spread over both ISEMs.
Ptr<SchanCmds> goingTo(SemTableType semType, const SchanCmds& inAcCmds) {
  // Builds a new list and leaves the given one as it is; the kept commands stay in their order. Of
  // 10 In-AC commands with 6 keys that map to ISEM-A, the call for isemA keeps those 6. The cast
  // is needed to read the key, and a command of another kind trips the assertion.
  Ptr<SchanCmds> kept = Quillix::schanCmdsFactory();
  for (const auto& cmd : inAcCmds.cmd()) {
    const auto isemCmd = Pilko::dynamicCast<const AradISemWriteCmd>(cmd);
    ZEL_ASSERT(isemCmd);
    if (keyToSemTableType(isemCmd->request().key()) == semType) kept->cmdEnq(cmd);
  }
  return kept;
}

}  // namespace

Ptr<SemShadowTable> SemShadow::tableIs(const Pilko::String& name,
                                       const Ptr<ShadowLib::ManagedTableBase>& managedTable,
                                       SemKeyType keyType) {
  if (!tableHas(keyType)) {
    const auto made = semShadowTableFactory(name, managedTable, keyType);
    // The shared record is handed over only when a table is made, so a table already in the map is
    // not given it.
    if (awayDeletes_) made->awayDeletesIs(awayDeletes_);
    table_.is(*this, keyType, made);
  }
  Ptr<SemShadowTable> held = table(keyType);
  if (held->name() == name && held->managedTable() == managedTable) return held;
  // If both differ, the message names only the name.
  Zel::raise<Zel::ReinstantiationError>("the table of ", keyType, " already exists with another ",
                                        held->name() != name ? "name" : "managedTable");
}

Ptr<SchanCmdBatches> SemShadow::hardwareDownload(const Fapmask& fapmask, SemTableType semType) const {
  ZEL_TRACE(1, "SemShadow::", __func__, " fapmask ", fapmask, " semType ", semType);
  const Zel::Seconds start = Zel::System::currentTime();

  Ptr<SchanCmdBatches> batches = Quillix::schanCmdBatchesFactory();
  for (const SemKeyType keyType : downloadOrder(semType)) {
    ZEL_SASSERT(tableHas(keyType), "Unhandled keyType ", keyType);
    Ptr<SchanCmds> cmds = table(keyType)->download("", fapmask);
    if (keyType == isemInAc) {
      // The split comes before the count below, so an ISEM that gets none of the In-AC commands
      // gets no empty batch for them either.
      cmds = goingTo(semType, *cmds);
      ZEL_TRACE(1, "SemShadow::", __func__, " fapmask ", fapmask, " number of isemInAc commands going to ",
                semType, " equals ", cmds->cmdCount());
    }
    if (cmds->cmdCount() > 0) {
      batches->batchEnq(cmds);
    } else {
      ZEL_TRACE(1, "SemShadow::", __func__, " fapmask ", fapmask, " semType ", semType, " no commands for ",
                keyType, ", continue");
    }
  }
  ZEL_TRACE(1, "SemShadow::", __func__, " fapmask ", fapmask, " semType ", semType,
            " total number of commands ", batches->cmdCount(), ", took ", Zel::System::currentTime() - start,
            " seconds");
  return batches;
}

Ptr<SchanCmdBatches> SemShadow::hardwareMdbDownload(const Fapmask& fapmask,
                                                    VornMdb::PhysicalTableId physicalTableId) const {
  ZEL_TRACE(1, "SemShadow::", __func__, " fapmask ", fapmask, " physicalTableId ", physicalTableId);
  const Zel::Seconds start = Zel::System::currentTime();

  Ptr<SchanCmdBatches> batches = Quillix::schanCmdBatchesFactory();
  // Walks the tables that exist, so a key type without one is passed over rather than failing. The
  // choice is by key type alone: a matching In-AC table is sent whole, without the split that
  // hardwareDownload makes.
  for (const auto& [keyType, shadowTable] : table_) {
    if (SemKey::physicalTableIdForKeyType(keyType) != physicalTableId) continue;
    const Ptr<SchanCmds> cmds = shadowTable->download("", fapmask);
    if (cmds->cmdCount() > 0) batches->batchEnq(cmds);
  }
  ZEL_TRACE(1, "SemShadow::", __func__, " fapmask ", fapmask, " physicalTableId ", physicalTableId,
            " total number of commands ", batches->cmdCount(), ", took ", Zel::System::currentTime() - start,
            " seconds");
  return batches;
}

void registerSemShadowTables(const Ptr<ShadowLib::TableManager>& tableManager,
                             const Ptr<SemShadow>& semShadow, const Ptr<const Vorn::Status>& status,
                             const Ptr<const FapRevProperties>& fapRevProperties) {
  for (U32 index = 0; index < numSemKeyTypes; ++index) {
    const SemKeyType keyType{index};
    // The entry count is read from the status once, here, so the status must already describe the
    // layout when the tables are registered.
    const auto helper = semShadowHelperFactory(
        SemShadowConstants::numEntries(keyType, status), SemShadowConstants::keySizeBytes(keyType),
        SemShadowConstants::resultSizeBytes(keyType), keyType, status, fapRevProperties);
    const Pilko::String name = stringValue(keyType);
    // SemShadowAudit walks the dropped entries of each managed table and sends deletes for them,
    // so keepDropped is called on every table as it is registered.
    semShadow->tableIs(name, tableManager->manageEmShadow(name, helper), keyType)->keepDropped();
  }
}

}  // namespace Hardware::VornTunnel
