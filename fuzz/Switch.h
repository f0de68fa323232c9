// A whole switch for the fuzz targets. Its requests come as text, one a line, and are made by name as the
// agent makes them:
//
//   lif1 reqCountIs AradLifAcMp(...)|1        a root, one of its operations, the arguments
//   tcam entryIs 0|5|TcamHwShadowEntry(...)|VornLifIndex(...)
//
// A root is one application's configuration (lif1, outAc2, evec3, ...), a table's configuration (isemA, lem,
// glem, ...) or an input of the feature reactors. Only the operations that change a collection or an
// attribute are reached. An argument of digits alone travels as a number, true and false as flags, all else
// as text. What the runtime refuses with one of its errors is an answer, which VORN_FUZZ_VERBOSE=1 prints;
// everything else is a finding. VORN_FUZZ_SKIP=lif,tcam leaves out the lines of the roots whose names begin
// so.
#pragma once

#include "base/zel/Reflection.h"
#include "sim/WholeSwitch.h"

namespace Fuzz {

// "first", "second" or "mixed": two FAPs of the first generation, of the second, or one of each.
std::vector<Hardware::ChipType> chipsOf(std::string_view generation);

class Switch : public Sim::WholeSwitch {
 public:
  Switch(std::string_view generation, const Pilko::String& stateDirectory, bool download);

  // Starts the agent and finds the roots, which a start makes anew.
  void start();
  // Each line of `text` in turn.
  void request(std::string_view text);
  // The applications are done: the ring drains, startup ends and the audits run.
  void finish();
  // Ends the process, naming the two, if one index has been published for two owners.
  void expectOneOwnerEach() const;

 private:
  void requestLine(std::string_view line);

  std::map<Pilko::String, Zel::Any, std::less<>> roots_;
};

// Whether VORN_FUZZ_SKIP names the road, a root or a table, so that one whose faults are known need not
// stop the search on the rest.
bool skipped(std::string_view road);

// One request of each kind on every road, for a switch of the generation.
Pilko::String everyRoad(std::string_view generation);

}  // namespace Fuzz
