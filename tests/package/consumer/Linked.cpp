// Links the library and fills a table entry.
#include <array>

#include "accessors/LifTable.h"
#include "base/zel/Assert.h"

int main() {
  constexpr U8 multipointAc = 1;
  std::array<U8, Hardware::LifTable::storageBytes> bytes{};
  Hardware::LifTable entry(Hardware::ChipType::bcm88375A0, bytes.data(), bytes.size(), /*existing=*/false,
                           multipointAc);
  entry.vsiIs(0x1234);
  ZEL_ASSERT(bytes[0] == 0x34 && bytes[1] == 0x12);
}
