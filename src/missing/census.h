// The census of missing entries: in all, per taxon, per character, the histogram of characters
// by their number of "?", and the between-taxon pairwise comparisons a "?" makes uninformative.
#pragma once

#include <array>
#include <cstdint>

#include "matrix/character_matrix.h"

namespace qelta {

struct AnalysisContext;

struct MissingCensus {
  std::uint32_t totalMissing = 0;
  // Indexed by taxon number 1..n; entry 0 is unused.
  std::array<std::uint16_t, kMaxTaxa + 1> missingPerTaxon{};
  // Indexed by character number 1..m; entry 0 is unused.
  std::array<std::uint16_t, kMaxCharacters + 1> missingPerCharacter{};
  // Indexed by k = 1..n: the number of characters with exactly k "?"; entry 0 is unused.
  std::array<std::uint16_t, kMaxTaxa + 1> charactersByMissingCount{};
  std::uint16_t charactersWithoutMissing = 0;
  std::uint32_t pairwiseComparisons = 0;
  std::uint32_t uninformativeComparisons = 0;
};

void takeOriginalCensus(AnalysisContext& context);
void takeRecodedCensus(AnalysisContext& context);

}  // namespace qelta
