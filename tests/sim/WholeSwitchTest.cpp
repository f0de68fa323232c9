/*
 * Starts a simulated switch of either chip generation or of both, restarts it, and expects that
 * the restart changes nothing on the chips.
 */
#include <gtest/gtest.h>

#include "sim/WholeSwitch.h"

namespace {

TEST(WholeSwitch, StartsAndRestartsOnEveryKindOfSwitch) {
  for (const auto& faps : {std::vector{Sim::jericho}, {Sim::jericho2}, {Sim::jericho, Sim::jericho2}}) {
    Sim::WholeSwitch agent(faps);
    agent.start();
    agent.endStartup();
    agent.settle();
    const U64 changes = agent.chips->changes();
    agent.restart();
    agent.endStartup();
    agent.settle();
    EXPECT_EQ(agent.chips->changes(), changes);
  }
}

}  // namespace
