// Runs the benchmarks and prints one row for each limit. With --smoke each runs briefly and none is judged.
#include "Limits.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace Bench {
namespace {

std::vector<Limit>& limits() {
  static std::vector<Limit> all;
  return all;
}

// Keeps each benchmark's fastest repetition: other load on the machine only ever adds time.
class Results : public benchmark::BenchmarkReporter {
 public:
  struct Result {
    double seconds;
    benchmark::UserCounters counters;
  };

  bool ReportContext(const Context&) override { return true; }

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        std::fprintf(stderr, "%s: %s\n", run.benchmark_name().c_str(), run.error_message.c_str());
        failed = true;
      }
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      const auto rate = run.counters.find("items_per_second");
      const Result result{rate != run.counters.end() ? 1 / rate->second.value
                                                     : run.cpu_accumulated_time / double(run.iterations),
                          run.counters};
      const std::string& args = run.run_name.args;
      Result& kept = best.try_emplace(run.run_name.function_name + (args.empty() ? "" : "/" + args), result)
                         .first->second;
      if (result.seconds < kept.seconds) kept = result;
    }
  }

  std::map<std::string, Result> best;
  bool failed = false;
};

// Prints the limit's row and tells whether it is kept.
bool judge(const Limit& limit, const Results& results, bool smoke) {
  const Results::Result& measured = results.best.at(limit.measured);
  const bool isRatio = limit.counterName.empty();
  const double floor = isRatio ? results.best.at(limit.floor).seconds : 0;
  const double figure = isRatio ? measured.seconds / floor : measured.counters.at(limit.counterName).value;
  const char* verdict = smoke ? "ran" : figure <= limit.most ? "ok" : "MISSED";
  const char* unit = isRatio ? "x" : " ";
  std::printf("%-64s %8.2f%s %8.2f%s  %-6s", limit.what.c_str(), figure, unit, limit.most, unit, verdict);
  if (isRatio) std::printf(" %.1f ns / %.1f ns", measured.seconds * 1e9, floor * 1e9);
  std::printf("\n");
  return smoke || figure <= limit.most;
}

}  // namespace

Limit Limit::ratio(std::string what, std::string measured, std::string floor, double most) {
  return limits().emplace_back(Limit{std::move(what), std::move(measured), std::move(floor), {}, most});
}

Limit Limit::counter(std::string what, std::string measured, std::string name, double most) {
  return limits().emplace_back(Limit{std::move(what), std::move(measured), {}, std::move(name), most});
}

}  // namespace Bench

int main(int argc, char** argv) {
  // By default malloc keeps small blocks and gives large ones back to the kernel. A large table would then
  // pay for its page faults in every iteration, and the floor or the small table that it is held against
  // once.
  constexpr int largestHeapBlock = 32 << 20;  // the most that glibc allows
  mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
  mallopt(M_TRIM_THRESHOLD, -1);

  const bool smoke = argc == 2 && std::strcmp(argv[1], "--smoke") == 0;
  const bool filtered = argc > 1 && !smoke;
  std::string minTime = smoke ? "--benchmark_min_time=0.001" : "--benchmark_min_time=0.1";
  std::string repetitions = smoke ? "--benchmark_repetitions=1" : "--benchmark_repetitions=8";
  std::string interleave = "--benchmark_enable_random_interleaving=true";
  std::vector<char*> args{argv[0], minTime.data(), repetitions.data(), interleave.data()};
  if (filtered) args.insert(args.end(), argv + 1, argv + argc);
  int count = int(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

  Bench::Results results;
  benchmark::RunSpecifiedBenchmarks(&results);

  std::printf("%-64s %9s %9s\n", "", "measured", "limit");
  bool kept = true;
  for (const Bench::Limit& limit : Bench::limits()) {
    if (results.best.contains(limit.measured) &&
        (limit.floor.empty() || results.best.contains(limit.floor))) {
      kept &= Bench::judge(limit, results, smoke);
    } else if (!filtered) {
      std::printf("%-64s did not run\n", limit.what.c_str());
      results.failed = true;
    }
  }
  return results.failed || !kept;
}
