// What the exact-match commands share. The first generation takes them through a management register, and
// there word 1 names a table, not an address.
#pragma once

#include "commands/Frame.h"
#include "platform/mdb/Utils.h"

namespace Hardware::VornTunnel {

enum class SemHwTable : U32 { isemA, isemB, esem0, esem1 };

// The header, the table and the management register.
constexpr U32 semRegisterWriteWords = 5;

inline bool hasMdb(ChipType chipType) {
  return VornMdb::Constants::fapRevMajorHasMdb(chipTypeToFapRevMajor(chipType));
}

inline void semTableIs(SchanCmdletBuf* buf, SemHwTable table) { buf->addressIs(Zel::valueOf(table)); }

// For traces.
[[gnu::cold]] inline Pilko::String describeSemRegisterWrite(const Vorn::VornSchanCmdlet& cmd,
                                                            const SchanCmdletBuf& buf, ChipType chipType,
                                                            U8 coreId, U64 key, U32 payload) {
  using Zel::Hex;
  const U32* req = &buf.words[SchanCmdletBuf::dataWord];
  return Zel::join({" chipType: ", chipType, " coreId: ", coreId, " fapmask: ", cmd.fapmask(), " table: 0x",
                    Hex{buf.address()}, " req0: 0x", Hex{req[0]}, " req1: 0x", Hex{req[1]}, " req2: 0x",
                    Hex{req[2]}, " key: 0x", Hex{key}, " payload: 0x", Hex{payload}});
}

}  // namespace Hardware::VornTunnel
