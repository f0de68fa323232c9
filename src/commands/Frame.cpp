#include "commands/Frame.h"

ZEL_SOURCE("SchanCmdTypes")

namespace Hardware::VornTunnel {

U32 fillHeader(const Accessors::Schema& schema, const Vorn::VornSchanCmdlet& cmd, SchanCmdletBuf* buf,
               const Vorn::FapRevision& fapRevision, U8 coreId, Opcode opcode, U32 tableEntry, U16 arrayIndex,
               U8 variant) {
  const ChipType chipType = fapRevision.chipType();
  buf->clear(cmd.vorn_dwc_write(fapRevision));

  U32 address = 0, accType = 0, dstBlk = 0;
  const bool validAddress =
      schema.schanAddress(chipType, variant, address, accType, dstBlk, coreId, tableEntry, arrayIndex);
  ZEL_ASSERT(validAddress);

  const U32 dataLen = schema.width(chipType, defaultVariant) * sizeof(U32);
  U32 headerDataLen = 0;
  switch (opcode) {
    case Opcode::memoryWrite:
    case Opcode::registerWrite:
    case Opcode::exactMatchRequest: headerDataLen = dataLen; [[fallthrough]];
    case Opcode::dmaDownload: buf->addressIs(address); break;
    // These name a table in place of an address, which is the command's to do.
    case Opcode::exactMatchBulk:
    case Opcode::exactMatchWrite: break;
    default: ZEL_FAIL("false && \"Unknown opcode\"");
  }
  Quillix::SchanCmdBase::fillCmdletHeader(buf, opcode, accType, dstBlk, headerDataLen);
  return dataLen;
}

U16 fillWriteHeader(const Accessors::Schema& schema, const Vorn::VornSchanCmdlet& cmd, SchanCmdletBuf* buf,
                    const Vorn::FapRevision& fapRevision, U8 coreId, U32 tableEntry, U16 arrayIndex,
                    U8 variant) {
  const Opcode opcode = schema.isTable ? Opcode::memoryWrite : Opcode::registerWrite;
  const U32 dataLen =
      fillHeader(schema, cmd, buf, fapRevision, coreId, opcode, tableEntry, arrayIndex, variant);
  ZEL_ASSERT_AS(dataLen == schema.width(fapRevision.chipType(), variant) * sizeof(U32),
                "dataLen == entrySize( chipType ) * sizeof( U32 )");
  return static_cast<U16>(dataLen);
}

}  // namespace Hardware::VornTunnel
