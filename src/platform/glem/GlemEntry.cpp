#include "platform/glem/GlemEntry.h"

namespace Hardware::Vorn {

GlemKey FapGlobalOutlif::glemKey() const {
  GlemKey key;
  key.fapIdIs(fapId_.value());
  key.globalOutlifIs(globalOutlif_.value());
  key.validIs(true);
  if (key.fapId() != fapId_.value() || key.globalOutlif() != globalOutlif_.value()) {
    Zel::raise<Zel::RangeError>(*this, " does not fit a GLEM key");
  }
  return key;
}

bool EmLocalOutlif::fitsGlemPayload() const {
  GlemPayloadLif payload;
  payload.localOutlifIs(localOutlif_.value());
  return payload.localOutlif() == localOutlif_.value();
}

GlemPayload EmLocalOutlif::glemPayload() const {
  if (!fitsGlemPayload()) Zel::raise<Zel::RangeError>(*this, " does not fit a GLEM payload");
  GlemPayloadLif payload;
  payload.localOutlifIs(localOutlif_.value());
  payload.validIs(true);
  return payload;
}

}  // namespace Hardware::Vorn
