/*
 * Sends each line either to the innermost living Capture or to stderr, by way of one file-wide
 * pointer that captures save and restore as they nest.
 */
#include "base/zel/Output.h"

#include <cstdio>
#include <utility>

namespace Zel {
namespace {

Capture* capture = nullptr;

std::vector<String> select(const std::vector<Line>& lines, Line::Kind kind, String Line::* part) {
  std::vector<String> selected;
  for (const Line& line : lines) {
    if (line.kind == kind) selected.push_back(line.*part);
  }
  return selected;
}

}  // namespace

// With no capture alive, a suppressedLog matches neither branch below and is dropped.
void emit(Line line) {
  if (capture) {
    capture->lines.push_back(std::move(line));
  } else if (line.kind == Line::Kind::trace) {
    std::fprintf(stderr, "%s/%d %s: %s\n", line.name.c_str(), line.level, line.origin.c_str(),
                 line.text.c_str());
  } else if (line.kind == Line::Kind::log) {
    std::fprintf(stderr, "%s (severity %d): %s\n", line.name.c_str(), line.level, line.text.c_str());
  }
}

// Captures must end in the reverse order of their making, since each puts back the pointer that it
// found.
Capture::Capture() : outer_(std::exchange(capture, this)) {}
Capture::~Capture() { capture = outer_; }

std::vector<String> Capture::traces() const { return select(lines, Line::Kind::trace, &Line::text); }
std::vector<String> Capture::logs() const { return select(lines, Line::Kind::log, &Line::name); }

}  // namespace Zel
