// The randomisation test of whether the missing entries are concentrated in particular taxa and
// characters more than chance would give.
#pragma once

#include <cstdint>
#include <string_view>

#include "missing/concentration.h"
#include "platform/random.h"

namespace qelta {

struct AnalysisContext;
class CharacterMatrix;
class ReportFile;

inline constexpr int kReplicates = 999;

// Per index, 1 plus the number of replicates that reached the observed value.
struct ReplicateCounters {
  std::uint32_t matrix = 1;
  std::uint32_t taxon = 1;
  std::uint32_t character = 1;
};

// Overwrites taxa 1..n by characters 1..m with a matrix of "1" holding exactly `missing` "?"
// at random places, and counts the "?" of each row and column into `totals`. Whichever symbol
// fills at most half of the cells is the one scattered, so a draw finds a free cell at least
// half of the time. `missing` must not exceed n x m.
void buildRandomMatrix(CharacterMatrix& matrix, int taxonCount, int characterCount,
                       std::uint32_t missing, RandomGenerator& random, MissingTotals& totals);

// One result line: `name`, " = ", observedSum / divisor, " (p = ", counter / 1000,
// ", expected = ", expectedNumerator / expectedDenominator, ")".
void writeConcentrationLine(ReportFile& report, std::string_view name, std::uint64_t observedSum,
                            std::uint32_t divisor, std::uint32_t counter,
                            std::uint64_t expectedNumerator, std::uint64_t expectedDenominator);

// The block of results: the three indices observed, their p-values and their values expected
// when `missing` "?" are placed at random in n x m cells.
void writeRandomisationResults(ReportFile& report, const ConcentrationSums& observed,
                               const ReplicateCounters& counters, int taxonCount,
                               int characterCount, std::uint32_t missing);

// Tests the context's indices (those of the matrix as read) against kReplicates random
// matrices with as many "?", showing progress on the console and writing the results to the
// report. Overwrites the matrix and the context's indices.
void runRandomisationTest(AnalysisContext& context);

}  // namespace qelta
