#include "tcam/TcamHwStatus.h"

namespace Hardware::VornTunnel {

void AradTcamHwStatus::setBankDb(VornTcam::TcamBankMap bankMap, VornTcam::Database db) {
  for (U8 bank = 0; bank < VornTcam::numTcamBanks; ++bank) {
    if (hasBank(bankMap, bank)) bankDbIs(bank, db);
  }
}

void AradTcamHwStatus::clearBankDb(VornTcam::TcamBankMap bankMap) {
  for (U8 bank = 0; bank < VornTcam::numTcamBanks; ++bank) {
    if (hasBank(bankMap, bank)) bankDbDel(bank);
  }
}

}  // namespace Hardware::VornTunnel
