// EvecSm::doVerify: the check that the configuration, the status and the format mapping agree.
#include "base/zel/Log.h"
#include "base/zel/Trace.h"
#include "vlanedit/EvecSm.h"

ZEL_SOURCE("EvecSm")
ZEL_TRACE_FACILITY("EvecSm")

namespace Hardware::VornTunnel {
namespace {

constexpr int warning = 4;

constinit Zel::LogHandle invalidLog(
    {"VORN_EVEC_STATE_INVALID", "Detected an inconsistency with Egress VLAN Editing",
     "There is an inconsistency with one or more entry in the Egress VLAN Editing tables, this might not "
     "cause any issues, restarting VornTunnel agent may fix this",
     Zel::LogRecord::contactSupport, warning},
    /*interval=*/30);
constinit Zel::LogHandle normalLog(
    {"VORN_EVEC_STATE_NORMAL", "Egress VLAN Editing has recovered",
     "Any inconsistencies in the Egress VLAN Editing tables have been resolved", Zel::LogRecord::noAction,
     warning},
    /*interval=*/0);

// One run of the check. It goes on after a disagreement, so that the trace names them all.
class Verification {
 public:
  explicit Verification(const EvecSm& sm)
      : status_(*sm.status()), mapping_(*sm.evecFormatMapping()), shadow_(*sm.shadowTable()) {
    for (const auto& [app, config] : sm.appConfigDir()->appConfig()) {
      for (const auto& [key, entry] : config->entry()) checkConfigEntry(app, key, entry.format());
    }
    for (const auto& [key, entry] : status_.entry()) checkStatusEntry(key);
    for (const auto& [fapMode, modeMapping] : mapping_.fapModeEvecMapping()) {
      for (const auto& [format, formatEntry] : modeMapping->evecFormat()) {
        checkDependents(fapMode, *formatEntry);
      }
    }
  }

  bool ok() const { return ok_; }

 private:
  // An entry that the chips present cannot take was refused, or withdrawn when a chip that cannot hold it
  // came up. The key keeps what it held before, if anything, and that stands in for the entry.
  void checkConfigEntry(Vorn::VtAppId app, const EvecKey& key, const EvecFormat& asked) {
    const auto reportEntry = [&](const auto&... what) {
      report("In App: ", app, " config entry: ", key, what...);
    };

    const EvecEntry* entry = status_.entry().find(key);
    const bool refused = !shadow_.takes(key.index(), asked);
    if (refused && !entry) return;
    const EvecFormat& format = refused ? entry->format() : asked;
    if (!entry) {
      reportEntry(" missing from status");
    } else if (entry->format() != format) {
      reportEntry(" mismatch format, config format: ", format, " status format: ", entry->format());
    }

    if (const EvecOwner* owner = status_.owner().find(key); !owner) {
      reportEntry(" has no owner in status");
    } else if (owner->app() != app) {
      reportEntry(" mismatch owner, status owner: ", owner->app());
    }

    const Ptr<const FapModeEvecMapping> modeMapping = mapping_.fapModeEvecMapping(key.fapMode());
    if (!modeMapping || !modeMapping->evecFormatHas(format)) {
      reportEntry(" missing from evecFormatMapping collection");
    } else if (!modeMapping->evecFormat(format)->evecDependentHas(key.index())) {
      reportEntry(" missing from the dependent list of format: ", format);
    }

    configured_.tryEmplace(key, format).first->second = format;
  }

  void checkStatusEntry(const EvecKey& key) {
    if (!status_.ownerHas(key)) report("Status entry: ", key, " not present in status owner collection");
    if (!configured_.contains(key)) {
      report("Status entry: ", key, " has no config entry, looks like it wasn't cleaned up");
    }
  }

  void checkDependents(EvecFapMode fapMode, const EvecFormatEntry& formatEntry) {
    const EvecFormat& format = formatEntry.format();
    for (const Vorn::EvecIndex index : formatEntry.evecDependent()) {
      // The index that names no profile needs no configuration to stand on the no-op row.
      if (formatEntry.evecHwIndex() == EveConstants::noopHwIndex() && index == Vorn::EvecIndex()) continue;
      const EvecKey key(fapMode, index);
      if (const EvecFormat* configured = configured_.find(key); !configured) {
        report("evecFormatMapping format: ", format, " entry: ", key, " in dependent list but not in config");
      } else if (*configured != format) {
        report("evecFormatMapping format: ", format, " dependent entry: ", key,
               " but config entry uses format: ", *configured);
      }
    }
  }

  void report(const auto&... disagreement) {
    ZEL_TRACE(0, disagreement...);
    ok_ = false;
  }

  const EvecStatus& status_;
  const EvecMapping& mapping_;
  const AradEvecTable& shadow_;
  Zel::HashMap2018<EvecKey, EvecFormat> configured_;
  bool ok_ = true;
};

}  // namespace

void EvecSm::doVerify() {
  ZEL_TRACE(8, "EvecSm::", __func__);
  const bool ok = Verification(*this).ok();
  if (!ok) {
    Zel::log(invalidLog);
  } else if (invalidState()) {
    Zel::log(normalLog);
  }
  invalidStateIs(!ok);
}

}  // namespace Hardware::VornTunnel
