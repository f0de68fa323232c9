#include "platform/lem/LemEntry.h"

#include "base/asic/Bits.h"

namespace Hardware::Vorn {

using AsicUtils::wordBits;

lem_cpu_request_request_raw_ lem_cpu_request_request_raw_::of(const EmEntry& entry) {
  const U64 low = entry.key().low();
  const U64 data = entry.payload().data();
  return {{U32(low), U32(low >> wordBits), entry.key().high()}, {U32(data), U32(data >> wordBits)}};
}

EmEntry lem_cpu_request_request_raw_::entry() const {
  return {EmKey(U64{key[1]} << wordBits | key[0], key[2]),
          EmPayload(U64{payload[1]} << wordBits | payload[0])};
}

LemCpuRequest lemRequestRawToLemCpuRequestChipType(ChipType, const lem_cpu_request_request_raw_& raw) {
  return LemCpuRequest(raw.entry().key());
}

}  // namespace Hardware::Vorn
