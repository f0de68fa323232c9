// Pseudowires, the largest class of global out-LIFs, from the request to the status, with the write queued.
#include "bench/Road.h"
#include "sim/GlemSection.h"

namespace Bench {
namespace {

using namespace Hardware::VornTunnel;

struct GlemRoad : HeldSwitch {
  GlemRoad(Hardware::ChipType chip, U32 count) : HeldSwitch(chip) {
    const Gondi::IntfEncap encap(Qenet::IntfId("Ethernet1"));
    for (U32 n = 1; n <= count; ++n) keys.emplace_back(Qenet::IntfId(Zel::join({"Ethernet1.", n})), encap);
    start();
  }

  void add() {
    U32 localOutlif = 0;
    for (const auto& request : keys) glem.config->localOutlifPwxSubIntfIs(request, {0, ++localOutlif});
    ZEL_ASSERT(glem.status->glemEntryPwxSubIntf().size() == keys.size());
  }
  void withdraw() {
    for (const auto& request : keys) glem.config->localOutlifPwxSubIntfDel(request);
  }

  Sim::GlemSection& glem = agent.add<Sim::GlemSection>();
  std::vector<GlemRequestPwxSubIntf> keys;
};

const bool road =
    measureRoad<GlemRoad>("GLEM", Sim::jericho2, globalOutlifCount(Hardware::Vorn::outlifAppPwxSubIntf), 20);

}  // namespace
}  // namespace Bench
