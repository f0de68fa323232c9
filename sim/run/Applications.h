// Plays the applications of a switch with one FAP: what they configure, request and withdraw. The requests
// follow from these constants alone, so the applications can repeat them to a new agent.
#pragma once

#include "sim/WholeSwitch.h"
#include "sim/run/Figures.h"

namespace Sim::Run {

inline constexpr U32 portCount = 8;
inline constexpr U32 vlanCount = 500;
inline constexpr U32 tunnelCount = 64;

// Ethernet<port>.<vlan> takes one VLAN of a port into the bridge (VSI) of that VLAN.
struct SubInterface {
  static constexpr U32 count = portCount * vlanCount;
  static constexpr U16 firstVsi = 1000;

  constexpr U16 vsi() const { return firstVsi + vlan; }
  Qenet::IntfId portId() const { return Qenet::IntfId(Zel::join({"Ethernet", port})); }
  Qenet::IntfId id() const { return Qenet::IntfId(Zel::join({portId(), '.', vlan})); }

  U16 port;  // also the port's VLAN domain
  U16 vlan;
  U16 counter = 0;
};

class Applications {
 public:
  // Configures the ports, the TPIDs, a TCAM bank and the VLAN edits of an agent that has not started yet.
  explicit Applications(WholeSwitch& agent);

  // `backwards` turns the order round wherever the agent is to re-learn its indices.
  void request(bool backwards);
  void withdraw();

  // Follows every sub-interface through the chip, and raises an error unless the chip does as was asked.
  void verify() const;
  Path pathOnChip(const SubInterface& subInterface) const;

 private:
  struct Lookups;

  Hardware::VornTunnel::AradLifEntry lifEntryOf(const SubInterface& subInterface) const;
  Hardware::VornTunnel::VornLifIndex requestLif(const Hardware::VornTunnel::AradLifEntry& entry);
  void requestIngress(const SubInterface& subInterface);
  Hardware::Vorn::Outlif localOutLifOf(const SubInterface& subInterface) const;
  std::span<const SubInterface> firstOfEachBridge() const { return {subInterfaces_.data(), vlanCount}; }
  void requestBridge(const SubInterface& first);
  void withdrawBridge(const SubInterface& first);
  Lookups readLookups() const;
  Path pathOnChip(const SubInterface& subInterface, const Lookups& lookups) const;

  WholeSwitch& agent_;
  const Hardware::Vorn::FapRevision revision_;
  const bool jericho2_;
  std::vector<SubInterface> subInterfaces_;
};

}  // namespace Sim::Run
