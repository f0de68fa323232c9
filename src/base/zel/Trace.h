// Trace facilities with levels 0 to 9, all off until the environment variable VORN_TRACE or traceSettingIs
// switches them on. A trace that is off costs one test; its pieces are not evaluated.
#pragma once

#include "base/zel/Assert.h"

namespace Zel {

// One source file's view of a facility. Any number of handles may carry the same name.
class TraceHandle {
 public:
  explicit TraceHandle(const char* name);
  TraceHandle(const TraceHandle&) = delete;
  TraceHandle& operator=(const TraceHandle&) = delete;
  ~TraceHandle();

  bool enabled(int level) const { return levels_ & (1u << level); }
  [[gnu::cold]] void write(int level, const Site& site, Pieces pieces) const;

 private:
  friend void traceSettingIs(std::string_view);

  const char* name_;
  U16 levels_;
};

// Replaces the setting: a comma-separated list of `facility/levels`, as in "LifMgrSm/078,Glem*/0". A name may
// end in `*`; levels that are `*` or left out mean all.
void traceSettingIs(std::string_view setting);

}  // namespace Zel

// Names the facility that the ZEL_TRACE lines of this source file write to.
#define ZEL_TRACE_FACILITY(name) static ::Zel::TraceHandle _defaultTraceHandle{name};

#define ZEL_TRACE(level, ...) ZEL_TRACE_TO(_defaultTraceHandle, level, __VA_ARGS__)

#define ZEL_TRACE_TO(handle, level, ...)                        \
  do {                                                          \
    if ((handle).enabled(level)) [[unlikely]]                   \
      (handle).write(level, ZEL_SITE(__func__), {__VA_ARGS__}); \
  } while (false)
