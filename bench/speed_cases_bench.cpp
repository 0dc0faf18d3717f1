// The whole runs by which the program's speed is judged at every size, one benchmark per case:
// the same-node worst case, duplicated taxa, many taxa, many characters, the randomisation test
// at scale and at the old limits, and a report of tens of millions of listed equivalents. Each
// run goes through the command line's way into the run sequence, quiet, with a fixed seed;
// Arg is the number of threads (0: every core the process may use).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "app/run.h"
#include "app/run_options.h"
#include "equivalence/equivalence_table.h"
#include "matrix/analysis_context.h"
#include "missing/census.h"
#include "support/context_fixture.h"
#include "support/fixed_clock.h"
#include "support/matrix_rows.h"
#include "support/temp_dir.h"

namespace {

using namespace qelta;

std::string dataFileOf(const std::vector<std::string>& rows) {
  std::string text = std::to_string(rows.size());
  text.append(" ").append(std::to_string(rows.front().size())).append(" Speed case\r\n");
  for (std::size_t t = 0; t < rows.size(); ++t) {
    text.append("T").append(std::to_string(t + 1)).append(" ").append(rows[t]).append("\r\n");
  }
  return text;
}

// Half the taxa one row with "?" over its first five words, all their pairs B; the other half
// hold states there and differ from that row once more at the last character, so each is a
// third taxon for every one of those pairs that a scan would read to its last word.
std::vector<std::string> sameNodeWorstCase(std::size_t taxa, std::size_t characters) {
  constexpr std::size_t kFirstWords = 5 * 64;
  std::string paired(characters, '0');
  std::fill(paired.begin(), paired.begin() + kFirstWords, kMissing);
  std::string third(characters, '0');
  std::fill(third.begin(), third.begin() + kFirstWords, '1');
  third.back() = '1';
  std::vector<std::string> rows(taxa / 2, paired);
  rows.insert(rows.end(), taxa - taxa / 2, third);
  return rows;
}

// Two groups of identical taxa, each taxon of a group with its one "?" at the same character:
// every pair within a group is B.
std::vector<std::string> twoGroups(std::size_t each, std::size_t characters) {
  std::mt19937 random(5);
  std::uniform_int_distribution<int> state(0, 2);
  std::string first(characters, '0');
  std::string second(characters, '0');
  for (char& cell : first) cell = static_cast<char>('0' + state(random));
  for (char& cell : second) cell = static_cast<char>('0' + state(random));
  first[7] = kMissing;
  second[characters / 2] = kMissing;
  std::vector<std::string> rows(each, first);
  rows.insert(rows.end(), each, second);
  return rows;
}

// States "0" to "3" at random, a share of the cells "?" scattered.
std::vector<std::string> scattered(std::size_t taxa, std::size_t characters, double missing,
                                   std::uint32_t seed, int states = 4) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> state(0, states - 1);
  std::bernoulli_distribution gap(missing);
  std::vector<std::string> rows(taxa, std::string(characters, '0'));
  for (std::string& row : rows) {
    for (char& cell : row) cell = gap(random) ? kMissing : static_cast<char>('0' + state(random));
  }
  return rows;
}

// One data file per case, written once and kept for the life of the benchmarks.
class CaseFiles {
 public:
  const std::string& file(const std::string& name, std::vector<std::string> (*rows)()) {
    for (const auto& [known, path] : files_) {
      if (known == name) return path;
    }
    files_.emplace_back(name, folder_.write(name + ".txt", dataFileOf(rows())));
    return files_.back().second;
  }
  std::string report() const { return folder_.file("report.txt"); }

 private:
  testing::TempDir folder_;
  std::vector<std::pair<std::string, std::string>> files_;
};

CaseFiles& caseFiles() {
  static CaseFiles files;
  return files;
}

void wholeRun(benchmark::State& state, const std::string& name, std::vector<std::string> (*rows)(),
              bool randomise) {
  RunOptions options;
  options.dataFileName = caseFiles().file(name, rows);
  options.reportFileName = caseFiles().report();
  options.force = true;
  options.quiet = true;
  options.treatment = MultistateTreatment::AllUnordered;
  options.randomise = randomise;
  options.seed = 2026;
  options.threads = static_cast<unsigned>(state.range(0));
  testing::FixedClock clock;
  for (auto _ : state) {
    std::ostringstream errors;
    if (runAnalysis(options, clock, errors, false) != kExitCompleted) {
      state.SkipWithError("run failed");
    }
  }
}

void SameNodeWorstCase2000x2000(benchmark::State& state) {
  wholeRun(
      state, "samenode", [] { return sameNodeWorstCase(2000, 2000); }, false);
}
void TwoGroupsOfIdenticalTaxa2000x100(benchmark::State& state) {
  wholeRun(
      state, "twogroups", [] { return twoGroups(1000, 100); }, false);
}
void ScatteredMissing20000x1000WithoutTest(benchmark::State& state) {
  wholeRun(
      state, "many-taxa", [] { return scattered(20000, 1000, 0.3, 1); }, false);
}
void ManyCharacters1000x50000WithoutTest(benchmark::State& state) {
  wholeRun(
      state, "many-characters", [] { return scattered(1000, 50000, 0.3, 2); }, false);
}
void ScatteredMissing1000x10000WithTest(benchmark::State& state) {
  wholeRun(
      state, "with-test", [] { return scattered(1000, 10000, 0.3, 3); }, true);
}
void OldLimits99x600WithTest(benchmark::State& state) {
  wholeRun(
      state, "old-limits", [] { return scattered(99, 600, 0.5, 4, 6); }, true);
}

// The table of 7,072 identical taxa lists 50,005,112 equivalents, all A, written to a file.
void ReportOf50MillionEquivalents(benchmark::State& state) {
  testing::ContextFixture fixture;
  AnalysisContext& context = fixture.context();
  testing::setRows(context, std::vector<std::string>(7072, "0120"));
  takeOriginalCensus(context);
  context.threads = static_cast<unsigned>(state.range(0));
  std::size_t bytes = 0;
  for (auto _ : state) {
    if (!context.reportFile.create(caseFiles().report())) state.SkipWithError("no report");
    reportEquivalents(context, context.originalCensus, 0);
    bytes = context.reportFile.contents().size();
    if (!context.reportFile.close()) state.SkipWithError("report not written");
  }
  benchmark::DoNotOptimize(bytes);
}

BENCHMARK(SameNodeWorstCase2000x2000)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(TwoGroupsOfIdenticalTaxa2000x100)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ScatteredMissing20000x1000WithoutTest)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ManyCharacters1000x50000WithoutTest)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(ScatteredMissing1000x10000WithTest)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(OldLimits99x600WithTest)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ReportOf50MillionEquivalents)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
