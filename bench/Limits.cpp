// Runs the loops and prints one row for each limit. With --smoke each loop runs one round, under no
// simulator, and none is judged.
#include "Limits.h"

#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <optional>
#include <regex>
#include <thread>

#include "base/zel/Print.h"

// Callgrind's requests, where the build found its header. Without it they do nothing, and the bench refuses
// to count.
#ifdef VORN_CALLGRIND
#include <valgrind/callgrind.h>
constexpr bool callgrindBuilt = true;
#else
constexpr bool callgrindBuilt = false;
#define RUNNING_ON_VALGRIND 0
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS
#endif

namespace Bench {
namespace {

// Each limit's timed figure is the median of the pairs that its group's rounds take: after one round that is
// not judged, as many as run in `judgedSeconds` of CPU time, and at least `fewestRounds`. The rounds of every
// group are spread over the whole run, in `slices` passes over the groups, so that a spell in which the
// machine runs slower takes a share of each group's pairs rather than all of one group's. A limit against a
// floor of the machine's leaves out the pairs of such a spell, in which that floor took more than `slowFloor`
// times its lower quartile.
constexpr size_t fewestRounds = 21;
constexpr double judgedSeconds = 2;
constexpr size_t slices = 8;

constexpr double slowFloor = 1.2;

// The counted run gives each loop a process of its own under callgrind, which takes one round of it: each
// step there is prepared by an untimed run of its own or of the step before it, so that it finds the
// simulated caches as it would back to back, and its cost is the same in every round.
//
// The simulated machine is the same for every build and host: first-level caches of 32 KiB, 8 ways, as
// server cores have, and a last level of 2 MiB, 16 ways, one core's share of a server's shared last-level
// cache (32 MiB over 15 cores on the machines that this bench is run on), since the rest of it belongs to the
// other processes of the switch as much as to the agent.
constexpr const char* simulatedCaches[] = {"--I1=32768,8,64", "--D1=32768,8,64", "--LL=2097152,16,64"};

// A step's counted cost is its instructions, plus 10 for each miss of a first-level cache and 100 for each
// miss of the last level: the weights of the cycle estimate that callgrind's viewer derives. A line from the
// next level costs a core about a dozen cycles, and one from memory a few hundred, of which an out-of-order
// core overlaps most with other work and other misses; a road here retires two or three instructions a
// cycle. Reads and writes weigh alike. The weights are part of every limit's yardstick: they do not change.
constexpr double firstLevelMiss = 10;
constexpr double lastLevelMiss = 100;

// In the counted run: the file where callgrind writes each dump of the costs, named within the run's own
// directory and copied out of the program's arguments, so that reading it touches the same bytes wherever the
// directory and the program are; how many dumps it has written; and where the part of a dump that is read
// begins. A dump opens with the process's id and its command line, whose lengths differ from run to run (the
// ids wrap at 32,768): what comes after them is the same on every run, and so are the places in the simulated
// caches that reading it touches.
char costFile[32] = "";
size_t dumps = 0;
off_t afterCommand = 0;

// Reads the start of the newest dump, from `at` on, and deletes the dump.
std::string_view readDump(off_t at) {
  char file[sizeof costFile + 24];
  std::snprintf(file, sizeof file, "%s.%zu", costFile, ++dumps);
  static char header[4096];
  const int fd = open(file, O_RDONLY);
  const ssize_t size = fd < 0 ? -1 : pread(fd, header, sizeof header - 1, at);
  if (fd >= 0) close(fd);
  unlink(file);
  header[std::max<ssize_t>(size, 0)] = 0;
  return {header, size_t(std::max<ssize_t>(size, 0))};
}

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

// A limit's figure in the counted run, and the costs per item of its two steps (a counter has no floor).
struct Counted {
  double figure, measured, floor;
};

Counted counted(const Limit& limit, const Round& round) {
  if (!limit.counterName.empty()) {
    const double value = round.counters.at(limit.measured).at(limit.counterName);
    return {value, value, 0};
  }
  const double measured = round.seconds.at(limit.measured), floor = round.seconds.at(limit.floor);
  return {measured / floor, measured, floor};
}

// The counted run of one loop, in a process of its own under callgrind: prints what its round measured, a
// line for each step's cost and for each counter, its fields separated by tabs.
void countLoop(const Registered& registered) {
  const Loop built = registered.make();
  // A dump taken before the instrumentation starts, and so not simulated, shows where the command line ends.
  CALLGRIND_DUMP_STATS;
  const std::string_view first = readDump(0);
  const size_t part = first.find("\npart:");
  if (part == first.npos) {
    std::fprintf(stderr, "%s.%zu: no part line in its first %zu bytes\n", costFile, dumps, first.size());
    std::exit(2);
  }
  afterCommand = off_t(part);
  CALLGRIND_START_INSTRUMENTATION;
  Round round;
  built(round);
  for (const auto& [step, cost] : round.seconds) std::printf("%s\t\t%.17g\n", step.c_str(), cost);
  for (const auto& [step, counters] : round.counters) {
    for (const auto& [name, value] : counters)
      std::printf("%s\t%s\t%.17g\n", step.c_str(), name.c_str(), value);
  }
}

// The files of one loop's counted run.
std::string fileOf(const std::string& directory, const char* name, size_t loop) {
  return Zel::join({directory, "/", name, ".", loop});
}

// Starts the counted run of the loop, its files in `directory`, which is its working directory. It runs in
// the same environment on every host, so that nothing of the host's but the program itself reaches it: glibc
// is told the simulated machine's caches and takes its plainest copies and comparisons, whatever the host's
// processor offers.
pid_t startCounting(size_t loop, const std::string& directory) {
  static const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
  const std::string costs = Zel::join({"costs.", loop});
  std::vector<std::string> command = {"valgrind", "--tool=callgrind", "-q", "--cache-sim=yes"};
  command.insert(command.end(), std::begin(simulatedCaches), std::end(simulatedCaches));
  command.insert(command.end(),
                 {"--instr-atstart=no", "--collect-atstart=no", "--dump-line=no",
                  "--callgrind-out-file=" + costs, program, Zel::join({"--counted=", loop, ":", costs})});
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  char paths[] = "PATH=/usr/bin:/bin";
  // The threshold for copies that bypass the caches is three quarters of the last level, as glibc derives it.
  char tunables[] =
      "GLIBC_TUNABLES="
      "glibc.cpu.hwcaps=-AVX,-AVX2,-AVX512F,-AVX512VL,-AVX512BW,-BMI1,-BMI2,-LZCNT,-MOVBE,-ERMS,-FSRM,-SSSE3,"
      "-SSE4_1,-SSE4_2,-POPCNT:"
      "glibc.cpu.x86_data_cache_size=32768:glibc.cpu.x86_shared_cache_size=2097152:"
      "glibc.cpu.x86_non_temporal_threshold=1572864";
  char* const environment[] = {paths, tunables, nullptr};
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  constexpr int created = O_WRONLY | O_CREAT | O_TRUNC;
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, fileOf(directory, "rows", loop).c_str(), created,
                                   0600);
  posix_spawn_file_actions_addopen(&files, STDERR_FILENO, fileOf(directory, "log", loop).c_str(), created,
                                   0600);
  posix_spawn_file_actions_addchdir_np(&files, directory.c_str());
  pid_t pid = 0;
  const int error = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environment);
  posix_spawn_file_actions_destroy(&files);
  if (error == 0) return pid;
  std::fprintf(stderr, "valgrind: %s; `make bench` installs it\n", std::strerror(error));
  return 0;
}

// Adds what the loop's counted run measured to `round`.
void readCounted(size_t loop, const std::string& directory, Round& round) {
  std::ifstream rows(fileOf(directory, "rows", loop));
  for (std::string step, counter, value;
       std::getline(rows, step, '\t') && std::getline(rows, counter, '\t') && std::getline(rows, value);) {
    (counter.empty() ? round.seconds[step] : round.counters[step][counter]) = std::stod(value);
  }
}

// What the counted runs of the groups' loops measured, by group: each loop's runs under callgrind, `jobs` at
// a time. Returns nothing if one fails, after telling why.
std::optional<std::vector<Round>> countAll(const std::vector<Group>& groups, unsigned jobs) {
  if (!callgrindBuilt) {
    std::fprintf(stderr,
                 "built without valgrind/callgrind.h, so nothing can be counted: `make bench` installs it\n");
    return std::nullopt;
  }
  std::string directory = (std::filesystem::temp_directory_path() / "vornbench-XXXXXX").string();
  if (!mkdtemp(directory.data())) {
    std::perror(directory.c_str());
    return std::nullopt;
  }
  std::map<pid_t, size_t> running;  // the loop of each process
  bool failed = false;
  const auto waitForOne = [&] {
    int status = 0;
    const pid_t pid = wait(&status);
    const size_t loop = running.at(pid);
    running.erase(pid);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
    std::fprintf(stderr, "the counted run of %s failed:\n", loops()[loop].steps.front().c_str());
    std::ifstream log(fileOf(directory, "log", loop));
    std::fprintf(stderr, "%s", std::string(std::istreambuf_iterator<char>(log), {}).c_str());
    failed = true;
  };
  for (const Group& group : groups) {
    for (size_t loop : group.loops) {
      if (running.size() == jobs) waitForOne();
      const pid_t pid = failed ? 0 : startCounting(loop, directory);
      failed |= pid == 0;
      if (pid != 0) running.emplace(pid, loop);
    }
  }
  while (!running.empty()) waitForOne();
  std::vector<Round> measured(groups.size());
  for (size_t group = 0; group < groups.size() && !failed; ++group) {
    for (size_t loop : groups[group].loops) readCounted(loop, directory, measured[group]);
  }
  std::filesystem::remove_all(directory);
  if (failed) return std::nullopt;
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

// Prints the limit's row and tells whether it is kept: by its counted figure, or with --smoke not at all.
bool judge(const Limit& limit, const std::vector<Round>& measured, const Counted* counted) {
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
  const double timed = isRatio ? spread.median : spread.highest;
  const double figure = counted ? counted->figure : timed;
  const char* verdict = !counted ? "ran" : figure <= limit.most ? "ok" : "MISSED";
  const char* unit = isRatio ? "x" : " ";
  std::printf("%-64s %8.2f%s %8.2f%s  %-6s", limit.what.c_str(), figure, unit, limit.most, unit, verdict);
  if (isRatio && counted) {
    std::printf(" %10.3f / %9.3f  %6.2fx %.2f-%.2fx of %3zu/%-3zu %7.1f / %6.1f ns", counted->measured,
                counted->floor, timed, spread.lowest, spread.highest, figures.size(), measured.size(),
                Spread(sides).median * 1e9, Spread(floors).median * 1e9);
  } else if (isRatio) {
    std::printf(" %.2f-%.2fx of %3zu/%-3zu %.1f ns / %.1f ns", spread.lowest, spread.highest, figures.size(),
                measured.size(), Spread(sides).median * 1e9, Spread(floors).median * 1e9);
  }
  std::printf("\n");
  return !counted || figure <= limit.most;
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

bool counting() { return costFile[0] != 0; }

double startMeasuring() {
  if (!counting()) return cpuSeconds();
  CALLGRIND_TOGGLE_COLLECT;
  return 0;
}

// In the counted run, the cost that callgrind has collected since its last dump, which it then clears: it
// reads the dump's header, which lists the events and then their sums, and nothing more of it, so as to leave
// the simulated caches as they were.
double measured(double start) {
  if (!counting()) return cpuSeconds() - start;
  CALLGRIND_TOGGLE_COLLECT;
  CALLGRIND_DUMP_STATS;
  const char* header = readDump(afterCommand).data();
  const char* events = std::strstr(header, "\nevents:");
  const char* sums = std::strstr(header, "\nsummary:");
  if (!events || !sums) {
    std::fprintf(stderr, "%s.%zu: no sums of costs in the %zu bytes after its command line\n", costFile,
                 dumps, std::strlen(header));
    std::exit(2);
  }
  events += std::strlen("\nevents:");
  sums += std::strlen("\nsummary:");
  double cost = 0;
  while (*events != '\n') {
    char name[16];
    int length = 0;
    if (std::sscanf(events, " %15s%n", name, &length) != 1) break;
    events += length;
    char* end = nullptr;
    const double count = std::strtod(sums, &end);  // absent at the end of the line where it is zero
    sums = end;
    const std::string_view event(name);
    cost += event == "Ir"                                           ? count
            : event == "I1mr" || event == "D1mr" || event == "D1mw" ? firstLevelMiss * count
            : event == "ILmr" || event == "DLmr" || event == "DLmw" ? lastLevelMiss * count
                                                                    : 0;
  }
  return cost;
}

}  // namespace Bench

namespace {

// The counted run's frames begin at the same place in the simulated caches whatever the length of the
// program's path and environment above them.
constexpr uintptr_t cacheWaySpan = 128 << 10;  // of the simulated last level, the largest

// The counted run's environment, copied off the stack and without the working directory that valgrind's
// launcher adds to it: the agent reads its variables as it runs, and where the stack's strings lie follows
// the lengths of the program's path and of that directory.
void copyEnvironment() {
  static std::vector<char*> copied;
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (!std::string_view(*variable).starts_with("PWD=")) copied.push_back(strdup(*variable));
  }
  copied.push_back(nullptr);
  environ = copied.data();
}

int run(int argc, char** argv);

}  // namespace

int main(int argc, char** argv) {
  // By default malloc keeps small blocks and gives large ones back to the kernel. A large table would then
  // pay for its page faults in every round, and the floor or the small table that it is held against once.
  constexpr int largestHeapBlock = 32 << 20;  // the most that glibc allows
  mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, -1);

  if (RUNNING_ON_VALGRIND) {
    copyEnvironment();
    char* below = static_cast<char*>(alloca(uintptr_t(__builtin_frame_address(0)) % cacheWaySpan));
    benchmark::DoNotOptimize(below);
  }
  return run(argc, argv);
}

namespace {

int run(int argc, char** argv) {
  constexpr std::string_view filterFlag = "--benchmark_filter=", jobsFlag = "--jobs=",
                             countedFlag = "--counted=";
  bool smoke = false;
  std::regex filter("");
  unsigned jobs = std::max(1U, std::thread::hardware_concurrency());
  std::optional<size_t> countedLoop;
  for (int n = 1; n < argc; ++n) {
    const std::string_view argument(argv[n]);
    if (argument == "--smoke") {
      smoke = true;
    } else if (argument.starts_with(filterFlag)) {
      try {
        filter = std::regex(argv[n] + filterFlag.size());
      } catch (const std::regex_error& error) {
        std::fprintf(stderr, "%s: %s\n", argv[n], error.what());
        return 2;
      }
    } else if (argument.starts_with(jobsFlag) && std::atoi(argv[n] + jobsFlag.size()) > 0) {
      jobs = unsigned(std::atoi(argv[n] + jobsFlag.size()));
    } else if (argument.starts_with(countedFlag) && argument.find(':') != argument.npos &&
               argument.size() - argument.find(':') <= sizeof Bench::costFile) {
      // Given by the timed run to each of its counted runs: the loop, and where callgrind writes its costs.
      countedLoop = std::strtoul(argv[n] + countedFlag.size(), nullptr, 10);
      std::strcpy(Bench::costFile, argv[n] + argument.find(':') + 1);
    } else {
      std::fprintf(stderr, "usage: %s [--smoke | %.*sREGEX] [%.*sN]\n", argv[0], int(filterFlag.size()),
                   filterFlag.data(), int(jobsFlag.size()), jobsFlag.data());
      return 2;
    }
  }

  if (countedLoop) {
    Bench::countLoop(Bench::loops().at(*countedLoop));
    return 0;
  }
  const std::vector<Bench::Group> groups = Bench::groups(filter);
  std::optional<std::vector<Bench::Round>> counted;
  if (!smoke && !(counted = Bench::countAll(groups, jobs))) return 2;

  std::printf(
      "%-64s %9s %9s  %-6s %s\n", "", smoke ? "measured" : "counted", "limit", "",
      smoke ? "" : "   counted a step, each side     timed: median, spread, pairs, ns a step, each side");
  bool kept = true;
  const std::vector<std::vector<Bench::Round>> measured = Bench::run(groups, smoke);
  for (size_t n = 0; n < groups.size(); ++n) {
    for (const Bench::Limit* limit : groups[n].limits) {
      const std::optional<Bench::Counted> figures =
          counted ? std::optional(Bench::counted(*limit, counted->at(n))) : std::nullopt;
      kept &= Bench::judge(*limit, measured[n], figures ? &*figures : nullptr);
    }
  }
  return !kept;
}

}  // namespace
