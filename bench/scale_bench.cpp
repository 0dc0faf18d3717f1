// Matrices far past the old store: a whole run at 1,000 x 10,000 shaped like a published matrix,
// the randomisation test at 500 x 5,000 on one thread and on every core, and the worst case of
// the same-node test that could be built at 1,000 x 2,000.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/run.h"
#include "equivalence/equivalence_table.h"
#include "matrix/analysis_context.h"
#include "missing/census.h"
#include "missing/concentration.h"
#include "missing/randomisation.h"
#include "support/context_fixture.h"
#include "support/fixed_clock.h"
#include "support/matrix_rows.h"
#include "support/scripted_console.h"
#include "support/temp_dir.h"

namespace {

using namespace qelta;

// Clusters of 20 to 80 taxa, each a copy of its cluster's pattern with a few changes, the
// patterns themselves varied copies of one; every cluster lacks a few blocks of 100 to 900
// characters, and "?" are scattered besides, about `missingShare` of the cells in all; states
// "0" to "3".
std::vector<std::string> structuredRows(int taxa, int characters, double missingShare,
                                        std::uint32_t seed) {
  std::mt19937 random(seed);
  std::uniform_int_distribution<int> state(0, 3);
  std::uniform_int_distribution<int> clusterSize(20, 80);
  std::uniform_int_distribution<int> blockStart(0, characters - 1);
  std::uniform_int_distribution<int> blockLength(100, 900);
  std::uniform_real_distribution<double> share(0, 1);
  const auto columns = static_cast<std::size_t>(characters);
  std::string root(columns, '0');
  for (char& cell : root) cell = static_cast<char>('0' + state(random));

  std::vector<std::string> rows;
  while (static_cast<int>(rows.size()) < taxa) {
    std::string pattern = root;
    for (char& cell : pattern) {
      if (share(random) < 0.2) cell = static_cast<char>('0' + state(random));
    }
    std::vector<bool> lacking(columns, false);
    const double blocksShare = missingShare * 0.8;
    while (static_cast<double>(std::count(lacking.begin(), lacking.end(), true)) <
           blocksShare * characters) {
      const int start = blockStart(random);
      const int end = std::min(characters, start + blockLength(random));
      for (int c = start; c < end; ++c) lacking[static_cast<std::size_t>(c)] = true;
    }
    const int size = std::min(clusterSize(random), taxa - static_cast<int>(rows.size()));
    for (int t = 0; t < size; ++t) {
      std::string row = pattern;
      for (std::size_t c = 0; c < columns; ++c) {
        if (lacking[c] || share(random) < missingShare * 0.2) {
          row[c] = kMissing;
        } else if (share(random) < 0.03) {
          row[c] = static_cast<char>('0' + state(random));
        }
      }
      rows.push_back(std::move(row));
    }
  }
  return rows;
}

std::string dataFileOf(const std::vector<std::string>& rows) {
  std::string text = std::to_string(rows.size()) + " " + std::to_string(rows.front().size()) +
                     " Clusters of taxa with blocks of characters unscored\r\n";
  for (std::size_t t = 0; t < rows.size(); ++t) {
    text += "Taxon_" + std::to_string(t + 1) + " " + rows[t] + "\r\n";
  }
  return text;
}

void wholeRunAtScale(benchmark::State& state, const char* randomisationAnswer) {
  static const std::string data = dataFileOf(structuredRows(1000, 10000, 0.3, 1000));
  // The dialogue takes names of 40 characters at most: the run works in the folder.
  testing::TempDir folder;
  folder.write("data.txt", data);
  const std::filesystem::path before = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  testing::FixedClock clock;
  for (auto _ : state) {
    std::filesystem::remove("report.txt");
    testing::ScriptedConsole console({"data.txt", "report.txt", "2", randomisationAnswer},
                                     testing::Shown::Dropped);
    if (runAnalysis(console, clock) != kExitCompleted) state.SkipWithError("run failed");
  }
  std::filesystem::current_path(before);
}

void WholeRun1000x10000WithoutTest(benchmark::State& state) {
  wholeRunAtScale(state, "n");
}
void WholeRun1000x10000WithTest(benchmark::State& state) {
  wholeRunAtScale(state, "y");
}

// The randomisation test alone, on `state.range(0)` threads (0: every core).
void Randomisation500x5000(benchmark::State& state) {
  static const std::vector<std::string> rows = structuredRows(500, 5000, 0.4, 500);
  testing::ContextFixture fixture;
  AnalysisContext& context = fixture.context();
  testing::setRows(context, rows);
  takeOriginalCensus(context);
  computeConcentrationIndices(context);
  RandomisationSetup setup;
  setup.taxonCount = context.taxonCount;
  setup.characterCount = context.characterCount;
  setup.missing = context.originalCensus.totalMissing;
  setup.observed = sumsFromIndices(context.concentration, setup.missing);
  setup.seed = 2026;
  setup.threads = randomisationThreads(static_cast<unsigned>(state.range(0)), setup.taxonCount,
                                       setup.characterCount, setup.missing, setup.replicates);
  for (auto _ : state) benchmark::DoNotOptimize(randomise(setup, {}).matrix.count);
  state.counters["threads"] = setup.threads;
}

// Half the taxa one row with "?" over its first five words: all their pairs are B. The other
// half hold states there, so each is a third taxon for every one of those pairs, and they
// differ from the row once more only at the last character: each is read to its last word.
std::vector<std::string> sameNodeWorstCase() {
  constexpr std::size_t kCharacters = 2000;
  constexpr std::size_t kFirstWords = 5 * 64;
  std::string paired(kCharacters, '0');
  std::fill(paired.begin(), paired.begin() + kFirstWords, kMissing);
  std::string third(kCharacters, '0');
  std::fill(third.begin(), third.begin() + kFirstWords, '1');
  third.back() = '1';
  std::vector<std::string> rows(500, paired);
  rows.insert(rows.end(), 500, third);
  return rows;
}

void SameNodeWorstCase1000x2000(benchmark::State& state) {
  testing::ContextFixture fixture;
  AnalysisContext& context = fixture.context();
  testing::setRows(context, sameNodeWorstCase());
  takeOriginalCensus(context);
  std::size_t items = 0;
  for (auto _ : state) {
    const EquivalenceTable table = tabulateEquivalents(context, context.originalCensus);
    items = 0;
    for (const EquivalenceRow& row : table) items += row.equivalents.size();
  }
  state.counters["items"] = static_cast<double>(items);
}

BENCHMARK(WholeRun1000x10000WithoutTest)->Unit(benchmark::kMillisecond);
BENCHMARK(WholeRun1000x10000WithTest)->Unit(benchmark::kMillisecond);
BENCHMARK(Randomisation500x5000)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(SameNodeWorstCase1000x2000)->Unit(benchmark::kMillisecond);

}  // namespace
