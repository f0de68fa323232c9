/*
 * Rebuilds typed entries from stored key and result bytes and makes the write commands for them.
 * Adds, deletes and downloads all pass through entryOf and then writeCmd, which picks the ESEM or
 * ISEM command; deletes and downloads first narrow the mask with reachable. Two checks guard the
 * stored entries themselves: takes judges a typed entry, and admits judges bytes that are already
 * stored.
 */
#include "sem/SemShadowHelper.h"

#include <algorithm>

#include "base/zel/Trace.h"
#include "commands/AradESemWriteCmd.h"
#include "commands/AradISemWriteCmd.h"
#include "commands/SemUtils.h"

ZEL_SOURCE("SemShadow")
ZEL_TRACE_FACILITY("SemShadow")

namespace Hardware::VornTunnel {

using Quillix::Fapmask;
using Quillix::SchanCmd;

namespace {

// Returns the table id so that a caller can trace and look it up in one expression. The caller
// passes its own name for the trace.
VornMdb::PhysicalTableId tracedTableOf(const char* function, const Fapmask& fapmask, const SemEntry& entry) {
  const VornMdb::PhysicalTableId table = entry.key().physicalTableId();
  ZEL_TRACE(6, "SemShadowHelper::", function, " fapmask ", fapmask, " key ", entry.key(), " payload ",
            entry.payload(), " physicalTableId ", table);
  return table;
}

}  // namespace

SemShadowHelper::SemShadowHelper(U32 numEntries, U32 keySizeBytes, U32 resultSizeBytes, SemKeyType keyType,
                                 Ptr<const Vorn::Status> vornStatus,
                                 Ptr<const FapRevProperties> fapRevProperties)
    : EmTableHelper(numEntries, keySizeBytes, resultSizeBytes),
      keyType_(keyType),
      vornStatus_(std::move(vornStatus)),
      fapRevProperties_(std::move(fapRevProperties)) {}

Ptr<SchanCmd> SemShadowHelper::isemWriteCmd(const Fapmask& fapmask, const SemEntry& entry) const {
  // The ISEM is worked out from the entry's key and not from the helper's key type, because In-AC
  // keys of one table can belong to either ISEM.
  const auto table = tracedTableOf(__func__, fapmask, entry);
  return aradISemWriteCmdFactory(fapmask, vornStatus_, table, keyToSemTableType(entry.key()), entry,
                                 /*isConvergentEntry=*/false, fapRevProperties_);
}

Ptr<SchanCmd> SemShadowHelper::esemWriteCmd(const Fapmask& fapmask, const SemEntry& entry) const {
  Ptr<SchanCmd> cmd =
      aradESemWriteCmdFactory(fapmask, vornStatus_, tracedTableOf(__func__, fapmask, entry), entry);
  ZEL_SASSERT(cmd, "ESEM write cmd cannot be null!");
  return cmd;
}

// The caller's buffers carry no length, so they must hold at least the key and result lengths of
// this type. The arrays start zeroed: for isemTunnel, 7 key bytes and 3 result bytes are copied
// and whatever follows stays 0. Each assertion comes before its copy, which would otherwise run
// past the array.
SemEntry SemShadowHelper::entryOf(const U8* key, const U8* result, bool add) const {
  SemKeyStruct keyBytes{};
  ZEL_ASSERT_AS(keyLengthBytes() <= sizeof keyBytes, "keyLengthBytes() <= sizeof( SemKeyStruct )");
  std::memcpy(keyBytes.data(), key, keyLengthBytes());

  SemPayloadStruct resultBytes{};
  ZEL_ASSERT_AS(resultLengthBytes() <= sizeof resultBytes,
                "resultLengthBytes() <= sizeof( SemPayloadStruct )");
  std::memcpy(resultBytes.data(), result, resultLengthBytes());

  return {add ? SemCmdType::semAdd : SemCmdType::semDelete, SemKey(keyType_, keyBytes),
          SemPayload(resultBytes)};
}

Ptr<SchanCmd> SemShadowHelper::writeCmdFromEntry(const Fapmask& fapmask, const U8* key, const U8* result,
                                                 bool add) const {
  return writeCmd(fapmask, entryOf(key, result, add));
}

Ptr<SchanCmd> SemShadowHelper::writeCmd(const Fapmask& fapmask, const SemEntry& entry) const {
  // ISEM-A and ISEM-B share one command; isemWriteCmd tells them apart.
  return keyToSemTableType(entry.key()) == SemTableType::esem ? esemWriteCmd(fapmask, entry)
                                                              : isemWriteCmd(fapmask, entry);
}

// An add was checked before it was stored, but a chip may have joined since.
Fapmask SemShadowHelper::reachable(const char* operation, const Fapmask& fapmask,
                                   const SemEntry& entry) const {
  // Normally no chip is unable and the mask comes back unchanged. If FAP 2 of the mask 0, 1, 2
  // cannot hold the entry, it is traced and 0, 1 is returned.
  const Fapmask unable = fapsUnableToTake(fapmask, entry);
  if (unable.empty()) [[likely]]
    return fapmask;
  for (const Quillix::FapId fap : unable) {
    ZEL_TRACE(0, "SemShadowTable::", operation, " ", keyType_, " ", entry, " is not sent to FAP ", fap, " (",
              vornStatus_->fapRevision(fap).chipType(), "), which cannot hold it");
  }
  return fapmask - unable;
}

bool SemShadowHelper::takes(const Fapmask& fapmask, const SemEntry& entry) const {
  // Bytes beyond the type's lengths would be lost, and two keys that differ only there would share an entry.
  const auto zerosFrom = [](const auto& bytes, U32 length) {
    return std::all_of(bytes.begin() + length, bytes.end(), [](U8 byte) { return byte == 0; });
  };
  // The key is checked for deletes too, since a delete with stray key bytes would hit the entry of
  // another key. With a key length of 7, bytes 0 to 6 are free and the others must be 0. Payload
  // and chips matter only for an add: delCmdFromEntry sends a zero payload and leaves out unable
  // chips itself.
  if (!zerosFrom(entry.key().bytes(), keyLengthBytes())) return false;
  return !entry.isAdd() || (zerosFrom(entry.payload().bytes(), resultLengthBytes()) &&
                            fapsUnableToTake(fapmask, entry).empty());
}

// An earlier process sent the entry to the chips of its scope that could take it. One that has joined since
// is left out of what is sent, and the others keep the entry.
bool SemShadowHelper::admits(const Fapmask& fapmask, const U8* key, const U8* result) const {
  const Fapmask known = fapmask & vornStatus_->fapmask();
  // Refuses only if every known chip of the scope is unable. With a scope of 0, 1, 2 and chips 0
  // and 1 known, the entry stays if only 1 is unable and goes if both are. The test for an empty
  // mask must come first, as no chips unable out of none would otherwise count as all.
  return known.empty() || fapsUnableToTake(known, entryOf(key, result, /*add=*/true)) != known;
}

Fapmask SemShadowHelper::fapsUnableToTake(const Fapmask& fapmask, const SemEntry& entry) const {
  // The namespace is needed: a bare name would find this member, which hides the free function and
  // takes its arguments in another order.
  return VornTunnel::fapsUnableToTake(entry, fapmask, *vornStatus_, fapRevProperties_);
}

Ptr<SchanCmd> SemShadowHelper::addCmdFromEntry(const Fapmask& fapmask, const U8* key,
                                               const U8* result) const {
  // The mask goes out whole here, unlike in the two methods below.
  return writeCmdFromEntry(fapmask, key, result, /*add=*/true);
}

Ptr<SchanCmd> SemShadowHelper::delCmdFromEntry(const Fapmask& fapmask, const U8* key) const {
  // A delete has only a key, but entryOf reads a result as well, so it gets zeros from an array of
  // the full payload size.
  const SemPayloadStruct none{};
  const SemEntry entry = entryOf(key, none.data(), /*add=*/false);
  return writeCmd(reachable("entryDel", fapmask, entry), entry);
}

Ptr<SchanCmd> SemShadowHelper::downloadCmdFromEntry(const Fapmask& fapmask, const U8* key,
                                                    const U8* result) const {
  const SemEntry entry = entryOf(key, result, /*add=*/true);
  return writeCmd(reachable("download", fapmask, entry), entry);
}

}  // namespace Hardware::VornTunnel
