// The traces of one step of a test.
#pragma once

#include <vector>

#include "base/zel/Output.h"
#include "base/zel/Trace.h"

namespace Support {

// Runs `step` with tracing set to `setting` and returns the traces that it left. Tracing is off after it.
template <class Step>
std::vector<Pilko::String> tracesOf(const char* setting, Step&& step) {
  const Zel::Capture capture;
  Zel::traceSettingIs(setting);
  step();
  Zel::traceSettingIs("");
  return capture.traces();
}

}  // namespace Support
