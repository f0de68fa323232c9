#include "platform/chip/TcamDatabase.h"

namespace VornTcam {
namespace {

// No prefix is the start of another, and none is 0, which is what an entry without a database holds.
constexpr U32 prefixLen = 4;
constexpr std::pair<Database, U32> prefixes[] = {{Database::ip4TunnelTermination, 0b1001},
                                                 {Database::ip6TunnelTermination, 0b1010},
                                                 {Database::inLifFeature, 0b1100}};

}  // namespace

TcamDbStatusInterface::TcamDbStatusInterface() : dir_(TcamDbStatusDir::TcamDbStatusDirIs()) {
  for (const auto& [database, bits] : prefixes) {
    const Ptr<TcamDbInfo> info = dir_->dbInfoIs(database);
    info->prefixLenIs(prefixLen);
    info->prefixBitsIs(bits);
  }
}

const TcamDbStatusInterface& TcamDbStatusInterface::tcamDbStatusInterface() {
  static const TcamDbStatusInterface interface;
  return interface;
}

Ptr<TcamDbStatusDir> TcamDbStatusInterface::getTcamDbInfoCommonForChipType(
    Hardware::ChipType chipType) const {
  using enum Hardware::ChipType;
  return chipType >= bcm88375A0 && chipType <= bcm88480B0 ? dir_ : nullptr;
}

Ptr<TcamDbInfo> TcamDbStatusInterface::getDbInfo(Database database, Hardware::Vorn::FapId) const {
  return dir_->dbInfo(database);
}

}  // namespace VornTcam
