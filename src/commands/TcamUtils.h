// What the image of a tunnel-termination entry depends on besides the entry itself: the prefix that marks it
// as a member of its database, and the revision under which it is encoded.
#pragma once

#include <utility>

#include "base/pilko/Node.h"
#include "platform/chip/FapRevision.h"
#include "types/TcamTypes.h"

namespace Hardware::Vorn {
class Status;
}

namespace Hardware::VornTunnel {

// The length and the bits of the prefix of the type's database; (0, 0) if it has none.
std::pair<U32, U32> getPrefixInfo(TcamEntryType entryType, const Vorn::FapRevision& fapRev);

// The revision under which a shadow encodes the entries of a FAP type, which must be present.
Vorn::FapRevision fapTypeToFapRevForTcamEntries(Vorn::FapType fapType, const Ptr<const Vorn::Status>& status);

}  // namespace Hardware::VornTunnel
