// A switch that shows what commands put on the ring, and nothing more.
#pragma once

#include <gmock/gmock.h>

#include "platform/chip/FapRevProperties.h"
#include "platform/chip/Status.h"
#include "platform/schan/SchanDevice.h"
#include "platform/schan/VornSchanCmdlet.h"

namespace CommandTest {

inline constexpr Quillix::Fapmask allFaps = Quillix::Fapmask::allFaps();

struct Message {
  Quillix::Route route;
  Quillix::SchanCmdletBuf cmdlet;
};

struct Switch {
  // The numbers of the chip types, by FAP id.
  Switch(std::initializer_list<U8> chipTypes);

  // The ring's slots start full of ones, so a word that a fill forgets to clear shows.
  std::vector<Message> messages(const Ptr<const Quillix::SchanCmd>& cmd) const;
  // The same as "FAP.core opcode/access type/block/length @address words", the last two in hexadecimal.
  std::vector<std::string> sent(const Ptr<const Quillix::SchanCmd>& cmd) const;

  // Lays the in-LIFs out as a start does, for the FAPs present: FAPs that join later follow that layout.
  void start() { status->layoutIs(status->layoutOfFapsPresent()); }

  const Ptr<Hardware::Vorn::Status> status = Hardware::Vorn::statusFactory();
  const Ptr<Hardware::VornTunnel::FapRevProperties> properties =
      Hardware::VornTunnel::fapRevPropertiesFactory();
};

std::vector<U32> numbersOf(const Ptr<const Hardware::Vorn::FapMaskTypeList>& maskTypes);

}  // namespace CommandTest
