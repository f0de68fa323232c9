// The entries of the GLEM, the table with which each FAP turns a global out-LIF into a local one.
#pragma once

#include "platform/chip/FapId.h"
#include "platform/chip/Outlif.h"

namespace Hardware::Vorn {

ZEL_ENUM(GlemCmdCode, U8, glemWrite, glemDelete)

struct EmOutlifProfile : Zel::Integer<EmOutlifProfile, U8> {
  using Integer::Integer;
};

class GlemKey {
  ZEL_VALUE(GlemKey)
  ZEL_FIELD(word0, U32)
  ZEL_BITS(fapId, U16, word0, /*offset=*/0, /*width=*/7)
  ZEL_BITS(globalOutlif, U32, word0, /*offset=*/7, /*width=*/22)
  ZEL_BITS(valid, bool, word0, /*offset=*/29, /*width=*/1)
};

// The default payload is empty. The place of `valid` is this layer's own.
class GlemPayload {
  ZEL_VALUE(GlemPayload)
  ZEL_FIELD(word0, U32)
  ZEL_BITS(type, U8, word0, /*offset=*/0, /*width=*/2)
  ZEL_BITS(valid, bool, word0, /*offset=*/21, /*width=*/1)
};

// A payload read as one that holds a local out-LIF, whatever its type.
class GlemPayloadLif : public GlemPayload {
 public:
  static constexpr U8 lifType = 1;

  constexpr explicit GlemPayloadLif(const GlemPayload& payload = {}) : GlemPayload(payload) {
    typeIs(lifType);
  }

  ZEL_BITS(localOutlif, U32, word0, /*offset=*/2, /*width=*/19)
};

class GlemEntry {
  ZEL_VALUE(GlemEntry)
  ZEL_FIELD(key, GlemKey)
  ZEL_FIELD(payload, GlemPayload)

  constexpr GlemEntry(GlemKey key, GlemPayload payload) : key_(key), payload_(payload) {}
};

// A global out-LIF on one FAP.
class FapGlobalOutlif {
  ZEL_VALUE(FapGlobalOutlif)
  ZEL_FIELD(globalOutlif, Outlif)
  ZEL_FIELD(fapId, FapId)

  constexpr FapGlobalOutlif(Outlif globalOutlif, FapId fapId) : globalOutlif_(globalOutlif), fapId_(fapId) {}

  // Raises the range error rather than give the key of another pair.
  GlemKey glemKey() const;
};

// A local out-LIF, and the FAP that it belongs to.
class EmLocalOutlif {
  ZEL_VALUE(EmLocalOutlif)
  ZEL_FIELD(fapId, FapId)
  ZEL_FIELD(localOutlif, Outlif)

  constexpr EmLocalOutlif(FapId fapId, Outlif localOutlif) : fapId_(fapId), localOutlif_(localOutlif) {}

  bool fitsGlemPayload() const;
  // Raises the range error rather than give the payload of another out-LIF.
  GlemPayload glemPayload() const;
};

}  // namespace Hardware::Vorn
