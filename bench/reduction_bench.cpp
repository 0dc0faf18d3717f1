// Safe taxonomic reduction at size: the rule on tables where every pair of taxa is listed, and
// the reduced matrix of a large matrix written in each format.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "matrix/character_matrix.h"
#include "matrix/matrix_description.h"
#include "reduction/reduced_matrix.h"
#include "reduction/taxon_reduction.h"

namespace qelta {
namespace {

// Every taxon listed in every row: all A (equal rows), or a nest where each taxon is a C
// equivalent of every earlier one.
EquivalenceTable fullTable(int taxa, bool nested) {
  EquivalenceTable table(static_cast<std::size_t>(taxa));
  for (int i = 1; i <= taxa; ++i) {
    EquivalenceRow& row = table[static_cast<std::size_t>(i - 1)];
    row.taxon = static_cast<std::uint16_t>(i);
    row.equivalents.reserve(static_cast<std::size_t>(taxa - 1));
    for (int j = 1; j <= taxa; ++j) {
      if (j == i) continue;
      const char equivalenceClass = !nested ? 'A' : (j > i ? 'C' : 'E');
      row.equivalents.push_back({static_cast<std::uint16_t>(j), equivalenceClass, true, false});
    }
  }
  return table;
}

void BM_ReduceEveryPairListed(benchmark::State& state) {
  const EquivalenceTable table = fullTable(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) benchmark::DoNotOptimize(reduceTaxa(table));
  state.SetItemsProcessed(state.iterations() * state.range(0) * (state.range(0) - 1));
}
BENCHMARK(BM_ReduceEveryPairListed)
    ->Args({1000, 0})
    ->Args({1000, 1})
    ->Unit(benchmark::kMillisecond);

void BM_WriteReducedMatrix(benchmark::State& state) {
  constexpr int kTaxa = 1000;
  constexpr int kCharacters = 10000;
  CharacterMatrix matrix;
  matrix.resize(kTaxa, kCharacters);
  MatrixDescription description;
  description.format = static_cast<DataFormat>(state.range(0));
  description.alphabet = "0123456789";
  description.cellSets = {{false, 0b11}};
  std::mt19937 random(3);
  std::uniform_int_distribution<int> pick(0, 11);
  for (int t = 1; t <= kTaxa; ++t) {
    description.taxonNames.push_back("Taxon_" + std::to_string(t));
    for (int c = 1; c <= kCharacters; ++c) {
      const int k = pick(random);
      const char cell = k < 10 ? static_cast<char>('0' + k) : k == 10 ? kMissing : '\x80';
      matrix.setSymbol(t, c, cell);
    }
  }
  std::vector<std::uint16_t> retained;
  for (int t = 1; t <= kTaxa; t += 2) retained.push_back(static_cast<std::uint16_t>(t));
  const ReducedMatrixSource source{matrix, kCharacters, description, retained};
  for (auto _ : state) {
    std::string error;
    benchmark::DoNotOptimize(renderReducedMatrix(source, error));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(retained.size()) *
                          kCharacters);
}
BENCHMARK(BM_WriteReducedMatrix)
    ->ArgName("format")
    ->Arg(static_cast<int>(DataFormat::Legacy))
    ->Arg(static_cast<int>(DataFormat::Nexus))
    ->Arg(static_cast<int>(DataFormat::Tnt))
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qelta
