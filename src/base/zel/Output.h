// Where trace lines and log messages go: to stderr, or to the Capture that is alive.
#pragma once

#include <vector>

#include "base/pilko/Types.h"

namespace Zel {

struct Line {
  enum class Kind : U8 { trace, log, suppressedLog };

  Kind kind;
  String name;    // the trace facility, or the log message's name in the catalogue
  int level;      // the trace level, or the severity
  String origin;  // "source:line function" of a trace line
  String text;
};

void emit(Line line);

// Takes all output while it lives, suppressed repeats of log messages included.
class Capture {
 public:
  Capture();
  Capture(const Capture&) = delete;
  Capture& operator=(const Capture&) = delete;
  ~Capture();

  // The texts of the trace lines, and the names of the log messages that were not suppressed, in order.
  std::vector<String> traces() const;
  std::vector<String> logs() const;

  std::vector<Line> lines;

 private:
  Capture* outer_;
};

}  // namespace Zel
