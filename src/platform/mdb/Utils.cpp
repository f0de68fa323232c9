/*
 * Asks the status at each call and keeps no mask.
 */
#include "platform/mdb/Utils.h"

#include "platform/chip/Status.h"

Quillix::Fapmask VornMdb::Utils::mdbFapmask(const Ptr<const Hardware::Vorn::Status>& vornStatus) {
  return vornStatus->fapmaskOfType(Hardware::Vorn::fapTypeJericho2);
}
