#include "types/OutAcModel.h"

namespace Hardware::VornTunnel {

// An entity that owns others lets them go one by one, so that whoever still watches it hears of each.
void OutAcAppConfigDir::onZeroReferences() { appConfigDelAll(); }
void OutAcConfig::onZeroReferences() { acRequestDelAll(); }
void OutAcAppStatusDir::onZeroReferences() { appStatusDelAll(); }

}  // namespace Hardware::VornTunnel
