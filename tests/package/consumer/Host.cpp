// Links only the runtime, loads the library, and has it serve an in-LIF request. It knows nothing but names.
#include <dlfcn.h>

#include "base/zel/Clock.h"
#include "base/zel/Reflection.h"

namespace {

using Pilko::String;
using Zel::Any;
using Zel::construct;

Any make(std::string_view type, const Any::List& arguments = {}) {
  return construct(Zel::join({"Hardware::VornTunnel::", type}), arguments);
}

void serveRequest(const char* statePath) {
  constexpr int app = 1;
  constexpr int ringCount = 7;
  constexpr int ringForLifs = 4;

  const Any directory = construct("Tolvane::StateDirectory", {statePath});
  const Any chipStatus = construct("Hardware::Vorn::Status");
  chipStatus.set("fap", {0, "Hardware::Vorn::FapRevision(major=majorBcm88375, minor=0)"});
  const Any properties = make("FapRevProperties");

  const Any capacity =
      make("InLifCapacity", {chipStatus, construct("VornMdb::CapabilitiesStatus"), false, 0});
  const Any shadow = make("AradIhpLifTable", {"AradIhpLifTable", chipStatus, properties, capacity});
  const Any shadows = construct("Quillix::HwShadow");
  shadows.set("table", {shadow});

  Any::List arguments{"tableAccess", shadows, construct("Quillix::CoprocessorStatus", {"none"}), "cmdRing",
                      construct("Tolvane::TolvaneChunk", {"shadows", 64 << 20})};
  Any ring, ringStatus;
  for (int n = 0; n < ringCount; ++n) {
    const Any config = construct("Quillix::CmdRingConfig"), status = construct("Quillix::CmdRingStatus");
    arguments.insert(arguments.end(), {config, status});
    if (n == ringForLifs) std::tie(ring, ringStatus) = std::tie(config, status);
  }
  const Any semShadow = make("SemShadow", {"semShadow"});
  arguments.insert(arguments.end(), {/*accessHardware=*/false, chipStatus,
                                     construct("ShadowLib::TableManager"), semShadow, properties});
  const Any tableAccess = make("HwTableAccess", arguments);

  const Any root = make("VlanTrans", {"vlanTrans"});
  const Any configs = make("LifAppConfigDir"), statuses = make("LifAppStatusDir");
  const Any indices = make("LifIndexToEntry"), wellKnown = make("LifIndexToEntry");
  root.set("lifHwWriterSm", {construct("VornMdb::TableManager", {chipStatus, ring}), chipStatus, shadow,
                             properties, ring, indices, wellKnown});
  root.set("lifSm", {configs, statuses, chipStatus, capacity, indices, make("LifIndexToEntry"), wellKnown,
                     construct("Qos::HwStatus"), nullptr, nullptr, nullptr, nullptr, nullptr});
  tableAccess.call("startSms");
  Zel::System::runUntilIdle();

  const Any status = statuses.set("appStatus", {app});
  const Any config = make("LifAppConfig", {app});
  configs.set("appConfig", {config});
  const String entry = "Hardware::VornTunnel::AradLifEntry(lifType=acMp, dataWords=[1100, 0, 0, 0, 0, 0, 0])";
  const U64 version = ringStatus.get("completedVersion").as<U64>();
  config.set("reqCount", {entry, 1});

  const Any index = status.get("lifEntry", {entry});
  ZEL_ASSERT(index.as<String>() == "Hardware::VornTunnel::VornLifIndex(index=0, startingBank=2)");
  ZEL_ASSERT(shadow.call("lifEntry", {index}).as<String>() == entry);
  ZEL_ASSERT(ring.call("cmdBatchCount").as<U32>() == 1);
  Zel::System::runUntilIdle();
  ZEL_ASSERT(ringStatus.get("completedVersion").as<U64>() == version + 1);

  config.del("reqCount", {entry});
  ZEL_ASSERT(status.count("lifEntry") == 0 && indices.count("lifEntryAndUniqueKey") == 0);
}

}  // namespace

int main(int argc, char** argv) {
  ZEL_ASSERT(argc == 2);
  ZEL_SASSERT(!dlopen(PLUGIN, RTLD_NOW | RTLD_NOLOAD), "the library is linked in");
  void* const library = dlopen(PLUGIN, RTLD_NOW | RTLD_LOCAL);
  ZEL_SASSERT(library, dlerror());
  // The runtime's registries point into the library, so it must stay even so.
  dlclose(library);
  serveRequest(argv[1]);
}
