#include "platform/memory/ZelDrell.h"

#include "base/zel/Log.h"

namespace ZelDrell {
namespace {

constexpr int error = 3;
constinit Zel::LogHandle corruptionLog({"DRELL_CORRUPTION_DETECTED", "%s",
                                        "Something other than its writer has changed a shared-memory table.",
                                        "Restart the agent, which writes the table anew.", error},
                                       /*interval=*/0);

}  // namespace

// Others may have found the entity through this control and outlive it, so the entity takes it back.
void CollectionControl::onZeroReferences() {
  if (!entityRef()) return;
  if (entityRef()->firstControl_ == this) entityRef()->ownedControl_ = this;
  entityRefIs(nullptr);
}

void Entity::handOver() {
  if (std::exchange(handedOver_, true)) return;
  const Ptr<CollectionControl> control = std::move(ownedControl_);
  control->entityRefIs(this);
}

const Zel::TraceHandle& traceHandle() {
  static Zel::TraceHandle handle("DrellTemp");
  return handle;
}

void doCorruptionDetected(std::string_view message) { Zel::log(corruptionLog, {message}); }

}  // namespace ZelDrell
