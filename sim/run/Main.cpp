// The program behind `make run`: takes a switch of each generation through bring-up, programming, a kill and
// withdrawal, and prints what its chip saw. The exit status is 0 only if all of that is as it should be.
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <iomanip>
#include <iostream>

#include "sim/run/Applications.h"
#include "sim/run/Meter.h"

namespace Sim::Run {
namespace {

constexpr SubInterface example{.port = 3, .vlan = 42};

struct Generation {
  const char* name;
  Hardware::ChipType chipType;
  std::map<U8, U32> requested;  // the entries that the requests take, by table
  std::map<U8, U32> kept;       // those of them that a withdrawal does not clear
};

constexpr U32 subs = SubInterface::count;
// clang-format off
const Generation generations[] = {
    // Two out-ACs share an entry, and index 0 is not given out. A TCAM entry is a key row and a mask row.
    // Each core has an I-SID table.
    {"Jericho", jericho,
     {{inLif, subs + tunnelCount}, {isem, subs}, {outAc, subs / 2 + 1}, {glem, subs}, {Table::esem, vlanCount},
      {lem, vlanCount}, {tcam, 2 * tunnelCount}, {tcamAction, tunnelCount}, {isid, 2 * vlanCount}},
     {}},
    // The GLEM lies in two memories. Each core has a TCAM.
    {"Jericho2", jericho2,
     {{inLif, subs + tunnelCount}, {isem, subs}, {outAc, subs}, {glem, 2 * subs}, {Table::esem, vlanCount},
      {lem, vlanCount}, {tcam, 2 * tunnelCount}, {tcamAction, 2 * tunnelCount}},
     {{inLif, subs + tunnelCount}, {outAc, subs}}},
};
// clang-format on

struct Switch {
  // Whether the table has just so many entries more than after bring-up.
  bool hasGained(const Tallies& stage, U8 table, const std::map<U8, U32>& gain) const {
    return stage[table].entries ==
           figures.broughtUp[table].entries + (gain.contains(table) ? gain.at(table) : 0);
  }

  const Generation& generation;
  Figures figures;
};
using Switches = std::vector<Switch>;

// One life of the agent's process.
struct Life {
  Life(Hardware::ChipType chipType, const TemporaryDirectory& directory)
      : agent({chipType}, {.stateDirectory = directory.path()}), meter(*agent.chips, chipType) {}

  Tallies endStage() {
    agent.settle();
    return meter.take();
  }

  WholeSwitch agent;
  Meter meter;
  Applications applications{agent};
};

void firstLife(Life& life, Figures& figures) {
  life.agent.start();
  life.agent.endStartup();
  figures.broughtUp = life.endStage();

  life.applications.request(/*backwards=*/false);
  figures.programmed = life.endStage();
  life.applications.verify();
  figures.example = life.applications.pathOnChip(example);
}

void secondLife(Life& life, Figures& figures) {
  life.agent.start();
  life.applications.request(/*backwards=*/true);
  life.agent.endStartup();
  figures.restarted = life.endStage();
  life.applications.verify();

  life.applications.withdraw();
  figures.withdrawn = life.endStage();
}

// Each life runs in a child process and ends in SIGKILL, so no destructor gets to tidy up. This process only
// waits, and so is there to remove the state directory whatever becomes of the child.
Figures run(const Generation& generation) {
  void* const shared =
      mmap(nullptr, sizeof(Figures), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  if (shared == MAP_FAILED) throw std::system_error(errno, std::generic_category(), "mmap");
  const auto unmap = [](Figures* figures) { munmap(figures, sizeof *figures); };
  const std::unique_ptr<Figures, decltype(unmap)> figures(static_cast<Figures*>(shared));

  const TemporaryDirectory directory;
  for (const auto live : {firstLife, secondLife}) {
    const pid_t child = fork();
    if (child < 0) throw std::system_error(errno, std::generic_category(), "fork");
    if (child == 0) {
      std::signal(SIGINT, SIG_DFL);
      try {
        Life life(generation.chipType, directory);
        live(life, *figures);
        figures->complete = true;
        std::raise(SIGKILL);
      } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        _exit(EXIT_FAILURE);
      }
    }
    waitpid(child, nullptr, 0);
    if (!std::exchange(figures->complete, false)) {
      Zel::raise<Zel::Error>("the ", generation.name, " agent ended early");
    }
  }
  return *figures;
}

constexpr int labelWidth = 14;
constexpr int figureWidth = 9;
constexpr int switchWidth = 3 * figureWidth + 3;

void printRow(std::string_view label, const Switches& switches, const auto& cellOf) {
  std::cout << "  " << std::left << std::setw(labelWidth) << label << std::right;
  for (const Switch& each : switches) std::cout << std::setw(switchWidth) << cellOf(each);
  std::cout << '\n';
}

Pilko::String columns(const auto&... figures) {
  std::ostringstream out;
  ((out << std::setw(figureWidth) << figures), ...);
  return out.str();
}

// Leaves out the tables that neither switch wrote to.
void printStage(const Pilko::String& title, const Switches& switches, Tallies Figures::* stage) {
  std::cout << '\n' << title << '\n';
  printRow("", switches, [](const Switch& each) {
    return Zel::join({each.generation.name, ' ', each.generation.chipType});
  });
  printRow("", switches, [](const Switch&) { return columns("entries", "writes", "changed"); });
  for (U8 table = 0; table < tableCount; ++table) {
    const auto tallyOf = [&](const Switch& each) { return (each.figures.*stage)[table]; };
    if (std::ranges::none_of(switches, &Tally::writes, tallyOf)) continue;
    printRow(tableNames[table], switches, [&](const Switch& each) {
      const auto [entries, writes, wordsChanged, digest] = tallyOf(each);
      return entries || writes ? columns(entries, writes, wordsChanged) : columns('-', '-', '-');
    });
  }
}

void printExample(const Switches& switches) {
  std::cout << "\n  " << example.id() << " is to join VSI " << example.vsi() << ". Decoded from the chip:\n";
  for (const auto& [generation, figures] : switches) {
    const Path& path = figures.example;
    std::cout << "  " << std::left << std::setw(figureWidth) << generation.name << " in   ISEM(port "
              << example.port << ", VLAN " << example.vlan << ") -> in-LIF " << path.inLif << " -> VSI "
              << path.vsi << '\n'
              << "  " << std::setw(figureWidth) << "" << " out  GLEM(" << path.globalOutLif << ") -> out-AC "
              << path.localOutLif << " -> VLAN " << path.egressVlan << '\n';
  }
}

// Prints the claim if `holds(switch, table)` for all, and otherwise where it does not.
bool printVerdict(const char* claim, const Switches& switches, const auto& holds) {
  Pilko::String wrong;
  for (const Switch& each : switches) {
    for (U8 table = 0; table < tableCount; ++table) {
      if (!holds(each, table)) wrong += Zel::join({" (", each.generation.name, ' ', tableNames[table], ')'});
    }
  }
  std::cout << (wrong.empty() ? "  OK: " : "  FAILED: ") << claim << wrong << '\n';
  return wrong.empty();
}

bool print(const Switches& switches) {
  std::cout << "Two simulated switches. Per table: entries held, chip writes, words changed.\n";
  printStage("1. Bring up", switches, &Figures::broughtUp);

  printStage(Zel::join({"2. Program ", subs, " sub-interfaces, ", vlanCount, " VLANs and ", tunnelCount,
                        " GRE tunnels"}),
             switches, &Figures::programmed);
  bool ok = printVerdict("every request is on its chip", switches, [](const Switch& each, U8 table) {
    return each.hasGained(each.figures.programmed, table, each.generation.requested);
  });
  printExample(switches);

  printStage("3. Kill the agent with SIGKILL, start it again, repeat the requests", switches,
             &Figures::restarted);
  ok &= printVerdict("hitless, but for Jericho's IVEC size register, rebuilt to the same words", switches,
                     [](const Switch& each, U8 table) {
                       const Tally& tally = each.figures.restarted[table];
                       // One register holds the sizes of all IVECs. No shadow keeps it, so it fills up again
                       // edit by edit.
                       const bool rebuilt = table == ivecSizes && each.generation.chipType == jericho;
                       return (rebuilt || tally.wordsChanged == 0) &&
                              tally.digest == each.figures.programmed[table].digest;
                     });

  printStage("4. Withdraw all requests", switches, &Figures::withdrawn);
  ok &= printVerdict("all gone, but for Jericho2's in-LIF and out-AC rows, which stay until reused", switches,
                     [](const Switch& each, U8 table) {
                       return each.hasGained(each.figures.withdrawn, table, each.generation.kept);
                     });
  return ok;
}

}  // namespace
}  // namespace Sim::Run

int main() try {
  using namespace Sim::Run;
  std::signal(SIGINT, SIG_IGN);  // it ends the child, and then this process ends in good order
  Switches switches;
  for (const Generation& generation : generations) switches.push_back({generation, run(generation)});
  return print(switches) ? EXIT_SUCCESS : EXIT_FAILURE;
} catch (const std::exception& error) {
  std::cerr << "FAILED: " << error.what() << '\n';
  return EXIT_FAILURE;
}
