// Structured log messages, for the switch's operator.
#pragma once

#include <limits>

#include "base/zel/Print.h"

namespace Zel {

// One entry of the message catalogue.
struct LogRecord {
  // The catalogue's one-byte codes for the actions that need no text of their own.
  static constexpr const char* noAction = "\1";
  static constexpr const char* contactSupport = "\2";

  const char* name;
  const char* message;  // "%s" stands for each argument
  const char* explanation;
  const char* recommendedAction;
  int severity;
};

class LogHandle {
 public:
  // Repeats within `interval` seconds of the last message that went out are suppressed.
  constexpr LogHandle(const LogRecord& record, double interval) : record_(record), interval_(interval) {}

  const LogRecord& record() const { return record_; }

 private:
  friend void log(LogHandle&, Pieces);

  LogRecord record_;
  double interval_;
  double lastEmitted_ = -std::numeric_limits<double>::infinity();
};

void log(LogHandle& handle, Pieces arguments = {});

}  // namespace Zel
