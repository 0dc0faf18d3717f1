// Counting the missing entries of the matrix, once as read and once after recoding.
#include "missing/census.h"

#include <utility>

#include "matrix/analysis_context.h"
#include "missing/concentration.h"

namespace qelta {

namespace {

std::uint64_t pairsAmong(std::uint64_t taxa) {
  return taxa < 2 ? 0 : taxa * (taxa - 1) / 2;
}

// Counts the "?" of taxa 1..n and characters 1..m into `census`, adding them onto the total,
// the per-taxon counts and the histogram, which the caller has zeroed; then counts the
// uninformative comparisons.
void takeCensus(const AnalysisContext& context, MissingCensus& census) {
  const int characters = context.characterCount;

  MissingTotals totals;
  countMissing(context.matrix, context.taxonCount, characters, totals);
  census.missingPerCharacter = std::move(totals.perCharacter);
  for (int taxon = 1; taxon <= context.taxonCount; ++taxon) {
    const std::uint32_t inRow = totals.perTaxon[static_cast<std::size_t>(taxon)];
    census.missingPerTaxon[static_cast<std::size_t>(taxon)] += inRow;
    census.totalMissing += inRow;
  }

  // A comparison of two taxa for a character is informative only when neither has "?", so the
  // uninformative ones of a character with x "?" are all its pairs less those among the n - x
  // taxa that have a state: the same count as trying every pair, without the n^2 m loop.
  const auto allPairs = pairsAmong(context.taxonCount);
  for (int character = 1; character <= characters; ++character) {
    const std::uint32_t missing = census.missingPerCharacter[static_cast<std::size_t>(character)];
    if (missing == 0) {
      ++census.charactersWithoutMissing;
      continue;
    }
    ++census.charactersByMissingCount[missing];
    census.uninformativeComparisons +=
        allPairs - pairsAmong(std::uint64_t{context.taxonCount} - missing);
  }
}

}  // namespace

void takeOriginalCensus(AnalysisContext& context) {
  MissingCensus& census = context.originalCensus;
  census.reset(context.taxonCount, context.characterCount);
  // The recoded census adds onto its per-taxon counts and histogram, and until it is taken they
  // tell the equivalence table that no taxon has lost its data to recoding.
  context.recodedCensus.reset(context.taxonCount, context.characterCount);

  takeCensus(context, census);
  census.pairwiseComparisons = pairsAmong(context.taxonCount) * context.characterCount;
}

void takeRecodedCensus(AnalysisContext& context) {
  MissingCensus& census = context.recodedCensus;
  census.totalMissing = 0;
  census.charactersWithoutMissing = 0;
  census.uninformativeComparisons = 0;
  census.missingPerCharacter.assign(std::size_t{context.characterCount} + 1, 0);

  // The per-taxon counts and the histogram were zeroed by the original census; recoding keeps
  // n and m, so the pairwise count is the original one and is not taken again.
  takeCensus(context, census);
}

}  // namespace qelta
