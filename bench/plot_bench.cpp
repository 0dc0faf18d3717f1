// The picture of a 1,000 x 10,000 matrix shaped like a published one: clusters of taxa that lack
// whole blocks of characters (fossils without soft parts, taxa scored from one study), a few
// scattered "?", gaps and polymorphisms, 30% missing in all. The file must stay under 5 MB and
// be drawn in well under a second; the benchmarks fail when the size is exceeded.
#include <benchmark/benchmark.h>

#include <random>
#include <string>

#include "plot/missing_plot.h"

namespace {

using namespace qelta;

// Generates synthetic cell maps of ten million cells and times turning them into SVG text. One
// input has block-shaped gaps plus randomisation results, with or without recoded cells; the other
// is pure scatter. Inputs are built before the timed loop from fixed seeds, and the loop keeps
// only the length of the last picture. That length is checked afterwards, so the size limit adds
// nothing to the timing.
constexpr std::uint32_t kTaxa = 1000;
constexpr std::uint32_t kCharacters = 10000;
constexpr std::size_t kMostBytes = 5'000'000;

// Fills the cells in layers that depend on their order: all State, then missing blocks per
// cluster, then scattered exceptions, then the recoded copy. A cell lies at t * kCharacters + c,
// both counted from 0, although the taxon names count from 1.
PlotInput publishedLikeMatrix(bool withRecoding) {
  std::mt19937 random(14);
  PlotInput input;
  input.dataFileName = "large.nex";
  input.title = "Clusters of taxa with blocks of characters unscored";
  input.taxonCount = kTaxa;
  input.characterCount = kCharacters;
  for (std::uint32_t t = 1; t <= kTaxa; ++t)
    input.taxonNames.push_back("Taxon_" + std::to_string(t));
  input.cellsAsRead.assign(std::size_t{kTaxa} * kCharacters, CellKind::State);
  std::uniform_int_distribution<std::uint32_t> clusterSize(20, 80);
  std::uniform_int_distribution<std::uint32_t> blockStart(0, kCharacters - 1);
  std::uniform_int_distribution<std::uint32_t> blockLength(100, 900);
  std::uniform_real_distribution<double> share(0, 1);
  // Each cluster takes at least 20 taxa, so the loop ends; the last one is cut to the taxa that
  // remain. Seven blocks of 500 characters on average cover about 5% each, which with overlaps
  // leaves roughly 30% of a cluster's cells missing.
  for (std::uint32_t first = 0; first < kTaxa;) {
    const std::uint32_t last = std::min(kTaxa, first + clusterSize(random));
    for (int block = 0; block < 7; ++block) {
      const std::uint32_t start = blockStart(random);
      // Blocks stop at the last character instead of spilling into the next taxon's row: a start
      // of 9,800 with length 500 ends at 10,000 and covers 200 characters.
      const std::uint32_t end = std::min(kCharacters, start + blockLength(random));
      for (std::uint32_t t = first; t < last; ++t)
        for (std::uint32_t c = start; c < end; ++c)
          input.cellsAsRead[std::size_t{t} * kCharacters + c] = CellKind::Missing;
    }
    first = last;
  }
  for (auto& cell : input.cellsAsRead) {
    if (cell != CellKind::State) continue;
    // One draw decides among the kinds, so the thresholds are cumulative: 1% missing, 0.4% gaps,
    // 0.2% polymorphic. A draw of 0.012 gives a gap.
    const double draw = share(random);
    if (draw < 0.01)
      cell = CellKind::Missing;
    else if (draw < 0.014)
      cell = CellKind::Gap;
    else if (draw < 0.016)
      cell = CellKind::Polymorphic;
  }
  // Recoding works on a copy, so the cells as read stay unchanged. Every 37th character, 271 in
  // all, becomes MadeMissing, except where a cell was Missing already and keeps that kind.
  if (withRecoding) {
    input.recodedCells = input.cellsAsRead;
    for (std::uint32_t c = 0; c < kCharacters; c += 37)
      for (std::uint32_t t = 0; t < kTaxa; ++t)
        if (input.recodedCells[std::size_t{t} * kCharacters + c] != CellKind::Missing)
          input.recodedCells[std::size_t{t} * kCharacters + c] = CellKind::MadeMissing;
  }
  RandomisationSummary summary;
  summary.replicates = 999;
  summary.seed = 1;
  std::normal_distribution<double> around(3e9, 1e6);
  // Observed and expected share the divisor 3,000,000, giving about 1001.67 against 1000. The
  // replicate sums scatter around 3e9 with a deviation of 1e6, so the observed sum lies five
  // deviations above their mean.
  for (auto& index : summary.indices) {
    index.divisor = 3'000'000;
    index.observedSum = 3'005'000'000;
    index.count = 1;
    index.hasExpected = true;
    index.expectedNumerator = 3'000'000'000;
    index.expectedDenominator = 3'000'000;
    for (std::uint32_t r = 0; r < summary.replicates; ++r)
      index.replicateSums.push_back(static_cast<std::uint64_t>(around(random)));
  }
  input.randomisation = summary;
  return input;
}

void renderLarge(benchmark::State& state) {
  const PlotInput input = publishedLikeMatrix(state.range(0) != 0);
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string svg = renderMissingPlot(input);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  // Counted on the cells as read, so the share is the same for both arguments: cells made missing
  // by recoding do not enter it.
  std::size_t missing = 0;
  for (const CellKind cell : input.cellsAsRead) missing += cell == CellKind::Missing ? 1 : 0;
  state.counters["megabytes"] = static_cast<double>(bytes) / 1e6;
  state.counters["missing"] =
      static_cast<double>(missing) / static_cast<double>(input.cellsAsRead.size());
  if (bytes > kMostBytes) state.SkipWithError("the picture is larger than 5 MB");
}
BENCHMARK(renderLarge)->ArgName("recoded")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The same size with 30% of the cells missing one by one at random: far too many rectangles,
// so the map is drawn in blocks.
void renderScattered(benchmark::State& state) {
  // Each cell is drawn independently, so missing cells seldom form long runs, unlike the blocks of
  // publishedLikeMatrix.
  std::mt19937 random(30);
  std::bernoulli_distribution missing(0.3);
  PlotInput input;
  input.dataFileName = "scattered.txt";
  input.taxonCount = kTaxa;
  input.characterCount = kCharacters;
  input.taxonNames.assign(kTaxa, "Taxon");
  input.cellsAsRead.resize(std::size_t{kTaxa} * kCharacters);
  for (auto& cell : input.cellsAsRead) cell = missing(random) ? CellKind::Missing : CellKind::State;
  std::size_t bytes = 0;
  for (auto _ : state) {
    const std::string svg = renderMissingPlot(input);
    bytes = svg.size();
    benchmark::DoNotOptimize(svg.data());
  }
  state.counters["megabytes"] = static_cast<double>(bytes) / 1e6;
  if (bytes > kMostBytes) state.SkipWithError("the picture is larger than 5 MB");
}
BENCHMARK(renderScattered)->Unit(benchmark::kMillisecond);

}  // namespace
