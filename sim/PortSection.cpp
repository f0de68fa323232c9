/*
 * Makes the five Jericho2 port, profile and snoop shadows and queues recirculation changes.
 */
#include "sim/PortSection.h"

#include "sim/Agent.h"

namespace Sim {

using namespace Hardware::VornTunnel;

void PortSection::registerShadows() {
  const auto make = [this](const auto& factory, const char* name, const auto&... input) {
    const auto shadow = factory(name, agent_.vornStatus, agent_.fapRevProperties, input...);
    agent_.hwShadow->tableIs(shadow);
    return shadow;
  };
  // The order must be that of the members of `Shadows`; a braced list runs left to right, so the
  // tables are also entered in this order.
  shadows = {make(defaultPortLifTableFactory, "DefaultPortLifTable", defaultLifs),
             make(ingressVlanDomainTableFactory, "IngressVlanDomainTable", vlanDomains),
             make(prtVirtualPortTcamTableFactory, "PrtVirtualPortTcamTable"),
             make(lifProfileAttributesTableFactory, "LifProfileAttributesTable"),
             make(snoopTableFactory, "SnoopTable", recirculation)};
}

void PortSection::recirculationIs(Hardware::Vorn::SystemPhyPortId port, bool enable) {
  // Needs a started agent, as stop() clears the snoop shadow.
  agent_.rings.vxlan.config->send(shadows.snoop->updateVxlanBudNodeSnoopAction(port, enable));
}

}  // namespace Sim
