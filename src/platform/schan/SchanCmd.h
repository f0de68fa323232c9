// A write command: the values of one entry and the FAPs that are to get it. It turns into messages only when
// the ring reaches it.
#pragma once

#include "base/zel/Members.h"
#include "platform/chip/Fapmask.h"
#include "platform/schan/Cmdlet.h"

namespace Quillix {

class HwTableBase;
class QuillixCmdRing;

class SchanCmd : public Pilko::Node {
  ZEL_TYPE(SchanCmd)
  ZEL_INPUT(fapmask, Fapmask)
  // The shadow that mirrors the command when it is queued, if any.
  ZEL_ATTR(table, Ptr<HwTableBase>, nullptr, .silent = true)

  // Appends a message for each FAP and core that the command is for.
  virtual void fillCmdletsIntoBuf(QuillixCmdRing& ring) const = 0;

 protected:
  explicit SchanCmd(const Fapmask& fapmask) : fapmask_(fapmask) {}
};

class SchanCmdBase : public SchanCmd {
  ZEL_TYPE(SchanCmdBase)

  // The words of the message, header and address included, where that is the same on every chip.
  virtual U32 dwc_write() const { return SchanCmdletBuf::dataWord; }

  // Writes word 0 and no other. `dataLen` is in bytes.
  static void fillCmdletHeader(SchanCmdletBuf* buf, Opcode opcode, U32 accType, U32 dstBlk, U32 dataLen) {
    buf->words[SchanCmdletBuf::headerWord] = CmdletHeader{opcode, accType, dstBlk, dataLen}.encode();
  }

 protected:
  using SchanCmd::SchanCmd;
};

}  // namespace Quillix
