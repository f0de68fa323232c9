#include "sim/SemSection.h"

#include "sem/SemShadowAudit.h"
#include "sim/Agent.h"

namespace Sim {

void SemSection::audit() {
  Hardware::VornTunnel::semShadowAuditFactory(agent_.semShadow, agent_.rings.vxlan.config)->audit();
}

}  // namespace Sim
