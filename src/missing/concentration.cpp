// Concentration indices, from the row and column totals of "?".
#include "missing/concentration.h"

#include <cmath>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

// Counts ordered pairs, so each pair counts twice: 3 gives 6, not 3. Widening to 64 bits comes
// before the multiplication, which in 32 bits would wrap for counts above 65536.
std::uint64_t pairsWithin(std::uint32_t count) {
  const std::uint64_t x = count;
  return x == 0 ? 0 : x * (x - 1);
}

double quotient(std::uint64_t sum, std::uint32_t divisor) {
  // With no "?" the divisor is 0, and the index is then 0 instead of the NaN of 0/0.
  if (sum == 0 || divisor == 0) return 0;
  return static_cast<double>(sum) / static_cast<double>(divisor);
}

// Undoes quotient for the same divisor. Rounding matters because the floating-point product can
// land just below the whole sum, and a bare cast would drop it by one.
std::uint64_t product(double index, std::uint32_t divisor) {
  return static_cast<std::uint64_t>(std::llround(index * static_cast<double>(divisor)));
}

}  // namespace

// Branch-free: the comparison is added as 0 or 1, so the inner loop has no jump to mispredict
// and the compiler may widen it.
void countMissing(const CharacterMatrix& matrix, int taxonCount, int characterCount,
                  MissingTotals& totals) {
  totals.perTaxon.assign(static_cast<std::size_t>(taxonCount) + 1, 0);
  totals.perCharacter.assign(static_cast<std::size_t>(characterCount) + 1, 0);
  // Shifted by one so that column c, from 0, adds to character c + 1; entry 0 stays zero.
  std::uint32_t* const perCharacter = totals.perCharacter.data() + 1;
  const auto columns = static_cast<std::size_t>(characterCount);
  for (int taxon = 1; taxon <= taxonCount; ++taxon) {
    const char* cells = matrix.row(taxon);
    std::uint32_t inRow = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      const auto missing = static_cast<std::uint32_t>(cells[c] == kMissing);
      inRow += missing;
      perCharacter[c] += missing;
    }
    totals.perTaxon[static_cast<std::size_t>(taxon)] = inRow;
  }
}

ConcentrationSums concentrationSums(const MissingTotals& totals, int taxonCount,
                                    int characterCount) {
  return concentrationSums(totals.perTaxon, totals.perCharacter, taxonCount, characterCount);
}

// For example, two taxa with 2 and 1 "?" over two characters with 2 and 1 give a taxon sum of 2, a
// character sum of 2 and a matrix sum of 4. Divided by the 3 "?" in all, the indices are 2/3, 2/3
// and 4/3.
ConcentrationSums concentrationSums(const std::vector<std::uint32_t>& perTaxon,
                                    const std::vector<std::uint32_t>& perCharacter, int taxonCount,
                                    int characterCount) {
  ConcentrationSums sums;
  for (int taxon = 1; taxon <= taxonCount; ++taxon) {
    sums.taxon += pairsWithin(perTaxon[static_cast<std::size_t>(taxon)]);
  }
  for (int character = 1; character <= characterCount; ++character) {
    sums.character += pairsWithin(perCharacter[static_cast<std::size_t>(character)]);
  }
  sums.matrix = sums.taxon + sums.character;
  return sums;
}

ConcentrationIndices indicesFromSums(const ConcentrationSums& sums, std::uint32_t divisor) {
  return ConcentrationIndices{quotient(sums.matrix, divisor), quotient(sums.taxon, divisor),
                              quotient(sums.character, divisor)};
}

ConcentrationSums sumsFromIndices(const ConcentrationIndices& indices, std::uint32_t divisor) {
  return ConcentrationSums{product(indices.matrixConcentration, divisor),
                           product(indices.taxonConcentration, divisor),
                           product(indices.characterConcentration, divisor)};
}

// Counts the matrix as it stands but divides by the original census total, so that census must
// come first and the number of "?" must not have changed since.
void computeConcentrationIndices(AnalysisContext& context) {
  MissingTotals totals;
  countMissing(context.matrix, context.taxonCount, context.characterCount, totals);
  const ConcentrationSums sums =
      concentrationSums(totals, context.taxonCount, context.characterCount);
  context.concentration = indicesFromSums(sums, context.originalCensus.totalMissing);
}

// Works from the stored census without reading the matrix, so recoding the cells afterwards does
// not alter its result. takeOriginalCensus must have run.
void computeObservedConcentration(AnalysisContext& context) {
  const MissingCensus& census = context.originalCensus;
  const ConcentrationSums sums =
      concentrationSums(census.missingPerTaxon, census.missingPerCharacter, context.taxonCount,
                        context.characterCount);
  context.concentration = indicesFromSums(sums, census.totalMissing);
}

}  // namespace qelta
