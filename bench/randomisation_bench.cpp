// The randomisation test alone on the largest matrix, with few, half and nearly all cells
// missing: 999 random matrices and their indices, the console and the report doing nothing
// worth timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "bench_support.h"
#include "matrix/analysis_context.h"
#include "missing/concentration.h"
#include "missing/randomisation.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace {

using namespace qelta;
using qelta::bench::kLegacyCharacters;
using qelta::bench::kLegacyTaxa;

void randomisationTest(benchmark::State& state) {
  qelta::testing::ScriptedConsole console({}, qelta::testing::Shown::Dropped);
  console.setRedrawsInPlace(true);
  qelta::testing::FixedClock clock;
  auto context = std::make_unique<AnalysisContext>(console, clock);
  context->taxonCount = kLegacyTaxa;
  context->characterCount = kLegacyCharacters;
  context->matrix.resize(kLegacyTaxa, kLegacyCharacters);
  const auto cells = static_cast<std::uint32_t>(kLegacyTaxa * kLegacyCharacters);
  const auto missing = static_cast<std::uint32_t>(cells * state.range(0) / 100);

  // The "?" of the matrix as read run through it in reading order.
  std::uint32_t placed = 0;
  for (int taxon = 1; taxon <= kLegacyTaxa; ++taxon) {
    for (int character = 1; character <= kLegacyCharacters; ++character) {
      context->matrix.setSymbol(taxon, character, placed++ < missing ? kMissing : '0');
    }
  }
  context->originalCensus.totalMissing = missing;
  context->threads = 1;
  computeConcentrationIndices(*context);
  const ConcentrationIndices observed = context->concentration;

  for (auto _ : state) {
    context->concentration = observed;
    context->reportFile.openInMemory();
    runRandomisationTest(*context, {});
    benchmark::DoNotOptimize(context->reportFile.contents().data());
  }
}

BENCHMARK(randomisationTest)
    ->Name("RandomisationTest/99x600/percentMissing")
    ->Arg(1)
    ->Arg(50)
    ->Arg(99)
    ->Unit(benchmark::kMillisecond);

}  // namespace
