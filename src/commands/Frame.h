// What all write commands share: the header and address words of a cmdlet, and its word count. A fill is
// const, takes constant time and allocates nothing.
#pragma once

#include "accessors/engine/Schema.h"
#include "platform/chip/Status.h"
#include "platform/schan/VornSchanCmdlet.h"

namespace Hardware::VornTunnel {

using Quillix::Opcode;
using Quillix::SchanCmdletBuf;

// Clears the command's words and writes the header and, where the opcode takes one, the address. Returns the
// bytes of one entry, which are those of the default variant whatever `variant` is.
U32 fillHeader(const Accessors::Schema& schema, const Vorn::VornSchanCmdlet& cmd, SchanCmdletBuf* buf,
               const Vorn::FapRevision& fapRevision, U8 coreId, Opcode opcode, U32 tableEntry, U16 arrayIndex,
               U8 variant);

template <class Accessor>
U32 fillHeader(const Vorn::VornSchanCmdlet& cmd, SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision,
               U8 coreId, Opcode opcode, U32 tableEntry = 0, U16 arrayIndex = 0,
               U8 variant = defaultVariant) {
  return fillHeader(Accessor::schema, cmd, buf, fapRevision, coreId, opcode, tableEntry, arrayIndex, variant);
}

// The same for the write of one table entry or one register.
U16 fillWriteHeader(const Accessors::Schema& schema, const Vorn::VornSchanCmdlet& cmd, SchanCmdletBuf* buf,
                    const Vorn::FapRevision& fapRevision, U8 coreId, U32 tableEntry, U16 arrayIndex,
                    U8 variant);

// Begins such a write, and returns the new entry that follows the header.
template <class Accessor>
Accessor beginEntry(const Vorn::VornSchanCmdlet& cmd, SchanCmdletBuf* buf,
                    const Vorn::FapRevision& fapRevision, U8 coreId, U32 tableEntry = 0, U16 arrayIndex = 0,
                    U8 variant = defaultVariant) {
  const U16 dataLen =
      fillWriteHeader(Accessor::schema, cmd, buf, fapRevision, coreId, tableEntry, arrayIndex, variant);
  return Accessor(fapRevision.chipType(), buf->data(), dataLen, /*existing=*/false, variant);
}

// A command that writes one entry in the layout of `Accessor`, and is as long as that is on the chip.
template <class Accessor>
class EntryWriteCmd : public Vorn::VornSchanCmdlet {
 public:
  // Which copy of the table is written.
  U8 variant() const { return variant_; }

  // In words.
  U32 entrySize(ChipType chipType) const { return Accessor::width(chipType, variant_); }

  U32 vorn_dwc_write(const Vorn::FapRevision& fapRevision) const override {
    return SchanCmdletBuf::dataWord + entrySize(fapRevision.chipType());
  }

 protected:
  EntryWriteCmd(const Quillix::Fapmask& fapmask, Ptr<const Vorn::Status> status, Vorn::CoreInfo coreInfo = {},
                U8 variant = defaultVariant)
      : VornSchanCmdlet(fapmask, std::move(status), coreInfo), variant_(variant) {}

  template <class Entry = Accessor>
  Entry beginWrite(SchanCmdletBuf* buf, const Vorn::FapRevision& fapRevision, U8 coreId, U32 tableEntry = 0,
                   U16 arrayIndex = 0) const {
    return beginEntry<Entry>(*this, buf, fapRevision, coreId, tableEntry, arrayIndex, variant_);
  }

 private:
  U8 variant_;
};

}  // namespace Hardware::VornTunnel
