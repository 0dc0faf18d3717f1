// The equivalence table of a 99 x 600 matrix, written into an in-memory report: the worst cases,
// where every pair is compatible, and a typical matrix.
#include <benchmark/benchmark.h>

#include <memory>
#include <random>

#include "bench_support.h"
#include "equivalence/equivalence_table.h"
#include "matrix/analysis_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace qelta {
namespace {

using bench::kLegacyCharacters;
using bench::kLegacyTaxa;

enum class Shape {
  Identical,      // every taxon the same: all pairs A
  NestedGaps,     // one row with "?" over ever longer prefixes: all pairs C or E
  ScatteredGaps,  // one row with 30% "?" scattered at random: all pairs compatible
  // Half the taxa one row with "?" at character 1, all B pairs; the other half hold a state
  // there and differ from that row only at the last character, so each of them is a third
  // taxon that the test of every B pair reads to its last word.
  LateDissent,
  Typical,  // 3 states and 30% "?" at random
};

void fill(AnalysisContext& context, Shape shape) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> state(0, 2);
  std::bernoulli_distribution gap(0.3);
  context.taxonCount = kLegacyTaxa;
  context.characterCount = kLegacyCharacters;
  context.matrix.resize(kLegacyTaxa, kLegacyCharacters);
  context.originalCensus.reset(kLegacyTaxa, kLegacyCharacters);
  context.recodedCensus.reset(kLegacyTaxa, kLegacyCharacters);
  for (int t = 1; t <= kLegacyTaxa; ++t) {
    std::uint32_t missing = 0;
    for (int c = 1; c <= kLegacyCharacters; ++c) {
      char symbol = static_cast<char>('0' + c % 3);
      switch (shape) {
        case Shape::Identical:
          break;
        case Shape::NestedGaps:
          if (c <= t * 6) symbol = kMissing;
          break;
        case Shape::ScatteredGaps:
          if (gap(random)) symbol = kMissing;
          break;
        case Shape::LateDissent:
          if (t % 2 == 1 && c == 1) symbol = kMissing;
          if (t % 2 == 0 && (c == 1 || c == kLegacyCharacters)) symbol = 'X';
          break;
        case Shape::Typical:
          symbol = gap(random) ? kMissing : static_cast<char>('0' + state(random));
          break;
      }
      context.matrix.setSymbol(t, c, symbol);
      if (symbol == kMissing) ++missing;
    }
    context.originalCensus.missingPerTaxon[static_cast<std::size_t>(t)] = missing;
  }
}

void tableOf(benchmark::State& state, Shape shape) {
  qelta::testing::ScriptedConsole console({}, qelta::testing::Shown::Dropped);
  qelta::testing::FixedClock clock;
  auto context = std::make_unique<AnalysisContext>(console, clock);
  fill(*context, shape);
  for (auto _ : state) {
    context->reportFile.openInMemory();
    reportOriginalEquivalents(*context);
    benchmark::DoNotOptimize(context->reportFile.contents().data());
  }
  state.counters["bytes"] = static_cast<double>(context->reportFile.contents().size());
}

void EquivalenceTableIdentical(benchmark::State& state) {
  tableOf(state, Shape::Identical);
}
void EquivalenceTableNestedGaps(benchmark::State& state) {
  tableOf(state, Shape::NestedGaps);
}
void EquivalenceTableScatteredGaps(benchmark::State& state) {
  tableOf(state, Shape::ScatteredGaps);
}
void EquivalenceTableLateDissent(benchmark::State& state) {
  tableOf(state, Shape::LateDissent);
}
void EquivalenceTableTypical(benchmark::State& state) {
  tableOf(state, Shape::Typical);
}

BENCHMARK(EquivalenceTableIdentical)->Unit(benchmark::kMillisecond);
BENCHMARK(EquivalenceTableNestedGaps)->Unit(benchmark::kMillisecond);
BENCHMARK(EquivalenceTableScatteredGaps)->Unit(benchmark::kMillisecond);
BENCHMARK(EquivalenceTableLateDissent)->Unit(benchmark::kMillisecond);
BENCHMARK(EquivalenceTableTypical)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelta
