// Concentration indices: how strongly the "?" cells cluster in the same taxa and characters.
// Each index is a whole-number sum divided by the number of "?" of the matrix as read; the sums
// are what the randomisation test compares and what the report writes, so they are exposed
// alongside the three reals.
#pragma once

#include <cstdint>
#include <vector>

#include "matrix/character_matrix.h"
#include "matrix/run_records.h"

namespace qelta {

struct AnalysisContext;

// The numerators of the three indices: over all "?" cells, the number of other "?" cells in
// the same row or column, in the same row, and in the same column.
struct ConcentrationSums {
  std::uint64_t matrix = 0;
  std::uint64_t taxon = 0;
  std::uint64_t character = 0;
  friend bool operator==(const ConcentrationSums&, const ConcentrationSums&) = default;
};

// The number of "?" in each row and each column of a matrix, numbered from 1; entry 0 is
// unused.
struct MissingTotals {
  std::vector<std::uint32_t> perTaxon;
  std::vector<std::uint32_t> perCharacter;
};

// Sizes `totals` for n taxa and m characters and counts the "?" of taxa 1..n by characters 1..m.
void countMissing(const CharacterMatrix& matrix, int taxonCount, int characterCount,
                  MissingTotals& totals);

// A row with x "?" gives each of its x cells x - 1 row mates, hence x(x - 1) in all; likewise
// for columns.
ConcentrationSums concentrationSums(const MissingTotals& totals, int taxonCount,
                                    int characterCount);
ConcentrationSums concentrationSums(const std::vector<std::uint32_t>& perTaxon,
                                    const std::vector<std::uint32_t>& perCharacter, int taxonCount,
                                    int characterCount);

// Each sum above 0 divided by `divisor`; a sum of 0 (or a divisor of 0) gives 0.
ConcentrationIndices indicesFromSums(const ConcentrationSums& sums, std::uint32_t divisor);

// The sums back from indices made by indicesFromSums with the same divisor. Exact: a sum is a
// whole number far below 2^53, so the quotient times the divisor rounds back to it.
ConcentrationSums sumsFromIndices(const ConcentrationIndices& indices, std::uint32_t divisor);

// Measures taxa 1..n by characters 1..m of the context's matrix into its indices, dividing by
// originalCensus.totalMissing.
void computeConcentrationIndices(AnalysisContext& context);
// The same for the matrix as read, from the row and column counts its census has taken already
// (the closed forms need nothing else), without reading the matrix again.
void computeObservedConcentration(AnalysisContext& context);

}  // namespace qelta
