/*
 * Fills messages for exact-match and managed tables and notes in the route which table each is
 * for. Both fillCmdlet overrides hand the contents to a virtual of the concrete command; for a
 * managed table that also yields the entry index.
 */
#include "platform/mdb/Cmdlets.h"

#include "platform/schan/SchanDevice.h"

namespace VornMdb {

using Hardware::Vorn::FapRevision;
using Quillix::SchanCmdletBuf;

void EmTableSchanCmdlet::fillCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision,
                                    Quillix::Route& route) const {
  route.physicalTable = physicalTableId_;
  fillSchanCmdlet(buf, fapRevision, route.core);
}

void PlainEmRequest::fill(SchanCmdletBuf* buf) const {
  // This comes to 1 + 2 * wordCount words, in bytes: the command, the key and the payload.
  constexpr U32 dataLen = (payloadWord + Raw128::wordCount - commandWord) * sizeof(U32);
  Quillix::SchanCmdBase::fillCmdletHeader(buf, Quillix::Opcode::exactMatchRequest, 0, 0, dataLen);
  buf->addressIs(0);
  buf->words[commandWord] = Zel::valueOf(command);
  std::ranges::copy(key.words, buf->words + keyWord);
  std::ranges::copy(payload.words, buf->words + payloadWord);
}

// Reads back what fill wrote, by the same word constants, so a change of layout there reaches
// both.
PlainEmRequest PlainEmRequest::from(const SchanCmdletBuf& buf) {
  PlainEmRequest request{static_cast<EmCommand>(buf.words[commandWord]), {}, {}};
  std::copy_n(buf.words + keyWord, Raw128::wordCount, request.key.words);
  std::copy_n(buf.words + payloadWord, Raw128::wordCount, request.payload.words);
  return request;
}

U32 ManagedTableSchanCmdlet::fillEntry(SchanCmdletBuf* buf, const FapRevision& fapRevision, U8 coreId) const {
  U32 entryIndex = 0;
  U32 entrySize = 0;
  fillMdbSchanCmdlet(buf, fapRevision, coreId, entryIndex, entrySize);
  return entryIndex;
}

void ManagedTableSchanCmdlet::fillSchanCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision,
                                              U8 coreId) const {
  fillEntry(buf, fapRevision, coreId);
}

// The index is known only once a message is filled, so one is built and dropped. An override must
// give the index that fillEntry would, as the cache files the command under it.
U32 ManagedTableSchanCmdlet::entryIndexOn(const FapRevision& fapRevision) const {
  SchanCmdletBuf scratch{};
  return fillEntry(&scratch, fapRevision, /*coreId=*/0);
}

void ManagedTableSchanCmdlet::fillCmdlet(SchanCmdletBuf* buf, const FapRevision& fapRevision,
                                         Quillix::Route& route) const {
  route.managedTable = managedTableId_;
  route.entryIndex = fillEntry(buf, fapRevision, route.core);
}

}  // namespace VornMdb
