/*
 * Turns the add or delete of a LEM entry into a message. The constructor keeps the entry and the
 * command type, and the raw key and payload are worked out afresh at each fill.
 */
#include "platform/lem/LemWriteCmd.h"

#include <algorithm>

#include "platform/chip/Status.h"

namespace Hardware::Vorn {

LemWriteCmd::LemWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Status> vornStatus, const EmEntry& entry,
                         EmCmdType cmdType, U32 /*cmdOption*/, bool /*cmdFlag*/)
    : EmTableSchanCmdlet(fapmask, std::move(vornStatus), VornMdb::PhysicalTableId::physicalTableLem),
      entry_(entry),
      cmdType_(cmdType) {}

void LemWriteCmd::fillSchanCmdlet(Quillix::SchanCmdletBuf* buf, const FapRevision&, U8) const {
  using VornMdb::EmCommand;
  const auto raw = lem_cpu_request_request_raw_::of(entry_);
  // Any type but emAdd becomes a remove, which still carries the payload.
  VornMdb::PlainEmRequest request{
      cmdType_ == EmCmdType::emAdd ? EmCommand::insert : EmCommand::remove, {}, {}};
  std::ranges::copy(raw.key, request.key.words);
  std::ranges::copy(raw.payload, request.payload.words);
  request.fill(buf);
}

}  // namespace Hardware::Vorn
