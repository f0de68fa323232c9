// Asks for an in-LIF, and reads it back from a simulated chip.
#include <iostream>

#include "accessors/LifTable.h"
#include "sim/Agent.h"
#include "sim/LifSection.h"

int main() {
  using namespace Hardware::VornTunnel;
  constexpr Quillix::FapId fap = 0;
  constexpr Hardware::Vorn::VtAppId app = 1;

  Sim::Agent agent({Sim::jericho});
  auto& lifs = agent.add<Sim::LifSection>();
  agent.start();

  const AradLifAcMp entry({1100});  // on this chip, data word 0 begins with the VSI
  lifs.config(app)->reqCountInc(entry);
  const VornLifIndex index = lifs.status(app)->lifEntry(entry);  // answered at once
  agent.settle();                                                // the ring takes the write to the chip

  const Sim::Words words = agent.chips->read(lifs.placeOf(fap, index));
  const Sim::Decoded<Hardware::LifTable> fields(Sim::jericho, words, entry.variant(Sim::jericho));
  std::cout << "in-LIF " << index.index() << " of bank " << index.startingBank() << " has VSI "
            << fields.vsi() << '\n';
}
