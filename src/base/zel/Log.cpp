#include "base/zel/Log.h"

#include "base/zel/Clock.h"
#include "base/zel/Output.h"

namespace Zel {

void log(LogHandle& handle, Pieces arguments) {
  const Seconds now = System::currentTime();
  const bool repeat = now >= handle.lastEmitted_ && now - handle.lastEmitted_ < handle.interval_;
  if (!repeat) handle.lastEmitted_ = now;
  const LogRecord& record = handle.record_;
  emit({repeat ? Line::Kind::suppressedLog : Line::Kind::log,
        record.name,
        record.severity,
        {},
        format(record.message, arguments)});
}

}  // namespace Zel
