// Counts each write as it lands on the chips, by hardware table. A write to no known table raises an error.
#pragma once

#include "sim/Chips.h"
#include "sim/run/Figures.h"

namespace Sim::Run {

class Meter {
 public:
  // All the chips must be of the one type.
  Meter(Chips& chips, Hardware::ChipType chipType);
  Meter(const Meter&) = delete;
  Meter& operator=(const Meter&) = delete;
  ~Meter() { chips_.onWrite = nullptr; }

  // The writes since the last call, and the entries now.
  Tallies take();

 private:
  struct Range {
    Space space;
    U32 block, first, end;
    Table table;
  };

  void addRanges(const Hardware::Accessors::Schema& schema, Hardware::ChipType chipType, Table table);
  Table tableOf(const Place& place) const;

  Chips& chips_;
  std::vector<Range> ranges_;
  Tallies tallies_{};
};

}  // namespace Sim::Run
