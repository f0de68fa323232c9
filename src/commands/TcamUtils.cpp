/*
 * Finds the database prefix that goes into an entry's key and picks the revision under which a FAP
 * type's entries are encoded. Both are lookups in chip status that keep nothing between calls.
 */
#include "commands/TcamUtils.h"

#include "platform/chip/Status.h"
#include "platform/chip/TcamDatabase.h"

ZEL_SOURCE("VornTunnelCommonUtils")

namespace Hardware::VornTunnel {
namespace {

VornTcam::Database databaseOf(TcamEntryType entryType) {
  if (encodingOf(entryType) == TcamEncoding::ip4) return VornTcam::Database::ip4TunnelTermination;
  if (entryType == TcamEntryType::tcamEntryTypeIp6VrfSelection) {
    return VornTcam::Database::ip6TunnelTermination;
  }
  return VornTcam::Database::none;
}

}  // namespace

std::pair<U32, U32> getPrefixInfo(TcamEntryType entryType, const Vorn::FapRevision& fapRev) {
  const auto directory =
      VornTcam::TcamDbStatusInterface::tcamDbStatusInterface().getTcamDbInfoCommonForChipType(
          fapRev.chipType());
  const VornTcam::Database database = databaseOf(entryType);
  // A missing directory, database or info all give (0, 0), and a length of 0 makes the encoders
  // store no prefix.
  if (!directory || database == VornTcam::Database::none) return {};
  const Ptr<const VornTcam::TcamDbInfo> info = directory->dbInfo(database);
  if (!info) return {};
  return {info->prefixLen(), info->prefixBits()};
}

Vorn::FapRevision fapTypeToFapRevForTcamEntries(Vorn::FapType fapType,
                                                const Ptr<const Vorn::Status>& status) {
  const auto majors = Vorn::supportedFapRevMajors(status, fapType);
  // This check must come first, since back() on an empty list is undefined. The last major listed
  // is the one used, with minor 0.
  ZEL_ASSERT_AS(!majors.empty(), "fapRevMajorList->fapRevMajors() != 0");
  ZEL_ASSERT_AS(majors.back() != Vorn::majorUnknown, "fapRevMajor != Vorn::majorUnknown()");
  return {majors.back(), /*minor=*/0};
}

}  // namespace Hardware::VornTunnel
