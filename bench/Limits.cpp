// Runs the loops and prints one row for each limit. With --smoke each loop runs one round and none is judged.
#include "Limits.h"

#include <malloc.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <numeric>
#include <regex>

namespace Bench {
namespace {

// Each limit's figure is the median of the pairs that its group's rounds take: after one round that is not
// judged, as many as run in `judgedSeconds` of CPU time, and at least `fewestRounds`. The rounds of every
// group are spread over the whole run, in `slices` passes over the groups, so that a spell in which the
// machine runs slower takes a share of each group's pairs rather than all of one group's. A limit against a
// floor of the machine's leaves out the pairs of such a spell, in which that floor took more than `slowFloor`
// times its lower quartile.
constexpr size_t fewestRounds = 21;
constexpr double judgedSeconds = 2;
constexpr size_t slices = 8;

constexpr double slowFloor = 1.2;

std::vector<Limit>& limits() {
  static std::vector<Limit> all;
  return all;
}

struct Registered {
  std::vector<std::string> steps;
  std::function<Loop()> make;
};

std::vector<Registered>& loops() {
  static std::vector<Registered> all;
  return all;
}

// The loops that the limits name together, each with the limits on their steps: the first group holds the
// first limit, and each group's limits are in the order in which they were defined.
struct Group {
  std::vector<size_t> loops;
  std::vector<const Limit*> limits;
};

std::vector<Group> groups(const std::regex& filter) {
  std::map<std::string, size_t> loopOf;
  for (size_t n = 0; n < loops().size(); ++n) {
    for (const std::string& step : loops()[n].steps) loopOf.emplace(step, n);
  }
  std::vector<size_t> groupOf(loops().size());
  std::iota(groupOf.begin(), groupOf.end(), 0);
  const auto root = [&](size_t n) {
    while (groupOf[n] != n) n = groupOf[n];
    return n;
  };
  std::vector<const Limit*> judged;
  for (const Limit& limit : limits()) {
    const std::string& floor = limit.floor.empty() ? limit.measured : limit.floor;
    if (!loopOf.contains(limit.measured) || !loopOf.contains(floor)) {
      std::fprintf(stderr, "%s: no loop times its steps\n", limit.what.c_str());
      std::exit(2);
    }
    if (!std::regex_search(limit.measured, filter) || !std::regex_search(floor, filter)) continue;
    groupOf[root(loopOf.at(floor))] = root(loopOf.at(limit.measured));
    judged.push_back(&limit);
  }
  std::vector<Group> all;
  std::map<size_t, size_t> groupAt;  // by the root of its loops
  for (const Limit* limit : judged) {
    const auto [at, added] = groupAt.try_emplace(root(loopOf.at(limit->measured)), all.size());
    if (added) all.emplace_back();
    all[at->second].limits.push_back(limit);
  }
  for (size_t n = 0; n < loops().size(); ++n) {
    if (groupAt.contains(root(n))) all[groupAt.at(root(n))].loops.push_back(n);
  }
  return all;
}

// A group's loops, built, and the rounds that they have measured.
struct Running {
  explicit Running(const Group& group)
      : timed(std::ranges::any_of(group.limits,
                                  [](const Limit* limit) { return limit->counterName.empty(); })) {
    for (size_t n : group.loops) built.push_back(loops()[n].make());
  }

  // Runs the loops in alternation, forwards and backwards in turn, so that no step always follows the same
  // one.
  void round() {
    const double start = cpuSeconds();
    Round& round = measured.emplace_back();
    const bool forwards = measured.size() % 2 == 1;
    for (size_t k = 0; k < built.size(); ++k) built[forwards ? k : built.size() - 1 - k](round);
    seconds += cpuSeconds() - start;
  }

  const bool timed;  // a counter needs no more than the fewest rounds
  std::vector<Loop> built;
  std::vector<Round> measured;
  double seconds = 0;
};

// Runs every group's rounds and returns what each judged round measured, by group.
std::vector<std::vector<Round>> run(const std::vector<Group>& groups, bool smoke) {
  std::vector<Running> running(groups.begin(), groups.end());
  for (Running& group : running) {
    group.round();
    if (smoke) continue;
    group.measured.clear();
    group.seconds = 0;
  }
  for (size_t slice = 1; !smoke && slice <= slices; ++slice) {
    for (Running& group : running) {
      while (group.measured.size() < fewestRounds * slice / slices ||
             (group.timed && group.seconds < judgedSeconds * double(slice) / slices)) {
        group.round();
      }
    }
  }
  std::vector<std::vector<Round>> measured;
  for (Running& group : running) measured.push_back(std::move(group.measured));
  return measured;
}

// The median of `values`, with the lowest and the highest.
struct Spread {
  explicit Spread(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    median = values[values.size() / 2];
    lowest = values.front();
    highest = values.back();
  }
  double median, lowest, highest;
};

// The time above which the limit's floor ran slow, in seconds.
double slowFloorSeconds(const Limit& limit, const std::vector<Round>& measured) {
  if (!limit.floorGaugesMachine) return std::numeric_limits<double>::infinity();
  std::vector<double> floors;
  for (const Round& round : measured) floors.push_back(round.seconds.at(limit.floor));
  const auto lowerQuartile = floors.begin() + ptrdiff_t(floors.size() / 4);
  std::nth_element(floors.begin(), lowerQuartile, floors.end());
  return slowFloor * *lowerQuartile;
}

// Prints the limit's row and tells whether it is kept.
bool judge(const Limit& limit, const std::vector<Round>& measured, bool smoke) {
  const bool isRatio = limit.counterName.empty();
  const double slow = isRatio ? slowFloorSeconds(limit, measured) : 0;
  std::vector<double> figures, sides, floors;
  for (const Round& round : measured) {
    if (isRatio) {
      const double floor = round.seconds.at(limit.floor);
      if (floor > slow) continue;
      sides.push_back(round.seconds.at(limit.measured));
      floors.push_back(floor);
      figures.push_back(sides.back() / floor);
    } else {
      figures.push_back(round.counters.at(limit.measured).at(limit.counterName));
    }
  }
  const Spread spread(figures);
  const double figure = isRatio ? spread.median : spread.highest;
  const char* verdict = smoke ? "ran" : figure <= limit.most ? "ok" : "MISSED";
  const char* unit = isRatio ? "x" : " ";
  std::printf("%-64s %8.2f%s %8.2f%s  %-6s", limit.what.c_str(), figure, unit, limit.most, unit, verdict);
  if (isRatio) {
    std::printf(" %.2f-%.2fx of %3zu/%-3zu %.1f ns / %.1f ns", spread.lowest, spread.highest, figures.size(),
                measured.size(), Spread(sides).median * 1e9, Spread(floors).median * 1e9);
  }
  std::printf("\n");
  return smoke || figure <= limit.most;
}

}  // namespace

Limit Limit::ratio(std::string what, std::string measured, std::string floor, double most) {
  return limits().emplace_back(Limit{std::move(what), std::move(measured), std::move(floor), {}, most});
}

Limit Limit::againstFloor(std::string what, std::string measured, std::string floor, double most) {
  return limits().emplace_back(Limit{std::move(what), std::move(measured), std::move(floor), {}, most, true});
}

Limit Limit::counter(std::string what, std::string measured, std::string name, double most) {
  return limits().emplace_back(Limit{std::move(what), std::move(measured), {}, std::move(name), most});
}

bool loop(std::vector<std::string> steps, std::function<Loop()> make) {
  loops().push_back({std::move(steps), std::move(make)});
  return true;
}

double cpuSeconds() {
  timespec now;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

}  // namespace Bench

int main(int argc, char** argv) {
  // By default malloc keeps small blocks and gives large ones back to the kernel. A large table would then
  // pay for its page faults in every round, and the floor or the small table that it is held against once.
  constexpr int largestHeapBlock = 32 << 20;  // the most that glibc allows
  mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, -1);

  constexpr std::string_view filterFlag = "--benchmark_filter=";
  const bool smoke = argc == 2 && std::strcmp(argv[1], "--smoke") == 0;
  std::regex filter("");
  if (argc == 2 && std::string_view(argv[1]).starts_with(filterFlag)) {
    try {
      filter = std::regex(argv[1] + filterFlag.size());
    } catch (const std::regex_error& error) {
      std::fprintf(stderr, "%s: %s\n", argv[1], error.what());
      return 2;
    }
  } else if (argc > 1 && !smoke) {
    std::fprintf(stderr, "usage: %s [--smoke | %.*sREGEX]\n", argv[0], int(filterFlag.size()),
                 filterFlag.data());
    return 2;
  }

  std::printf("%-64s %9s %9s  %-6s %s\n", "", "measured", "limit", "", smoke ? "" : "pairs");
  bool kept = true;
  const std::vector<Bench::Group> groups = Bench::groups(filter);
  const std::vector<std::vector<Bench::Round>> measured = Bench::run(groups, smoke);
  for (size_t n = 0; n < groups.size(); ++n) {
    for (const Bench::Limit* limit : groups[n].limits) kept &= Bench::judge(*limit, measured[n], smoke);
  }
  return !kept;
}
