// The entries of the large exact-match table (LEM), and the form in which its shadow stores them. The packing
// is this layer's own and the same on every chip: 96 bits of key and 64 of payload fill a 20-byte request.
#pragma once

#include "base/asic/ChipType.h"
#include "base/zel/Enum.h"
#include "base/zel/Value.h"

namespace Hardware::Vorn {

ZEL_ENUM(EmType, U8, emTypeLem)

ZEL_ENUM(EmCmdType, U8, emDelete, emAdd)

class EmKey {
  ZEL_VALUE(EmKey)
  ZEL_FIELD(low, U64)
  ZEL_FIELD(high, U32)
  ZEL_BITS(keyType, U8, high, 28, 4)
  // Only in a VPWS key.
  ZEL_BITS(vpwsFormat, U8, high, 26, 2)

  constexpr explicit EmKey(U64 low, U32 high = 0) : low_(low), high_(high) {}
};

class EmPayload {
  ZEL_VALUE(EmPayload)
  ZEL_FIELD(data, U64)

  constexpr explicit EmPayload(U64 data) : data_(data) {}
};

using LemKey = EmKey;
using LemPayload = EmPayload;

class EmEntry {
  ZEL_VALUE(EmEntry)
  ZEL_FIELD(key, EmKey)
  ZEL_FIELD(payload, EmPayload)

  constexpr EmEntry(const EmKey& key, const EmPayload& payload) : key_(key), payload_(payload) {}
};

// Least significant word first.
struct lem_cpu_request_request_raw_ {
  static lem_cpu_request_request_raw_ of(const EmEntry& entry);
  EmEntry entry() const;

  U32 key[3];
  U32 payload[2];
};
static_assert(sizeof(lem_cpu_request_request_raw_) == 20);

}  // namespace Hardware::Vorn

namespace Hardware {

// The fields of a stored request.
class LemCpuRequest {
 public:
  explicit LemCpuRequest(const Vorn::LemKey& key) : key_(key) {}

  U8 lemKeyType() const { return key_.keyType(); }
  U8 lemKeyVpwsVpwsFmt() const { return key_.vpwsFormat(); }

 private:
  Vorn::LemKey key_;
};

namespace Vorn {
LemCpuRequest lemRequestRawToLemCpuRequestChipType(ChipType, const lem_cpu_request_request_raw_& raw);
}

}  // namespace Hardware
