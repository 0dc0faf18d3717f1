// The records of a run's results that the context holds and the phases fill: the census of
// missing entries, the concentration indices, the state tally of the character being recoded,
// the tables of taxonomic equivalents and the outcome of the randomisation test. Plain data, so
// that the context, the report and the other outputs can share them without reaching up into
// the analyses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qelta {

// The census of missing entries: in all, per taxon, per character, the histogram of characters
// by their number of "?", and the between-taxon pairwise comparisons a "?" makes uninformative.
struct MissingCensus {
  std::uint32_t totalMissing = 0;
  // Indexed by taxon number 1..n; entry 0 is unused.
  std::vector<std::uint32_t> missingPerTaxon;
  // Indexed by character number 1..m; entry 0 is unused.
  std::vector<std::uint32_t> missingPerCharacter;
  // Indexed by k = 1..n: the number of characters with exactly k "?"; entry 0 is unused.
  std::vector<std::uint32_t> charactersByMissingCount;
  std::uint32_t charactersWithoutMissing = 0;
  // n(n - 1)/2 x m reaches about 2^43 within the store's limits.
  std::uint64_t pairwiseComparisons = 0;
  std::uint64_t uninformativeComparisons = 0;

  // Every count zero, the tables sized for n taxa and m characters.
  void reset(int taxonCount, int characterCount) {
    *this = MissingCensus{};
    missingPerTaxon.assign(static_cast<std::size_t>(taxonCount) + 1, 0);
    missingPerCharacter.assign(static_cast<std::size_t>(characterCount) + 1, 0);
    charactersByMissingCount.assign(static_cast<std::size_t>(taxonCount) + 1, 0);
  }
};

// Concentration indices: how strongly the "?" cells cluster in the same taxa and characters.
struct ConcentrationIndices {
  double matrixConcentration = 0;
  double taxonConcentration = 0;
  double characterConcentration = 0;
};

// The most states an alphabet holds (TNT's "0" to "9" and "A" to "V").
inline constexpr int kStateCount = 32;

// The states of the alphabet held in one character's column, state k at k.
struct StateTally {
  std::array<std::uint32_t, kStateCount> stateCounts{};
  std::uint8_t distinctStates = 0;  // D: states held by at least one taxon
  std::uint16_t sharedStates = 0;   // S: states held by more than one taxon
  // The gaps of the column when gaps count as one more state after the alphabet's own, else 0.
  // D and S leave that state out: the renumbering works on the alphabet's states alone.
  std::uint32_t gapCount = 0;
};

// One item of a row of the equivalence table: taxon j, its class and its marks.
struct EquivalentEntry {
  std::uint16_t taxon = 0;
  char equivalenceClass = 'A';     // 'A'..'E'
  bool sameNode = false;           // "*"
  bool noInformativeData = false;  // "!"
  friend bool operator==(const EquivalentEntry&, const EquivalentEntry&) = default;
};

// One row of the equivalence table: index taxon i, its count of "?" as the table writes it, and
// its equivalents in the report's order.
struct EquivalenceRow {
  std::uint16_t taxon = 0;
  std::uint32_t missing = 0;
  std::vector<EquivalentEntry> equivalents;
  friend bool operator==(const EquivalenceRow&, const EquivalenceRow&) = default;
};

// The rows in the report's order.
using EquivalenceTable = std::vector<EquivalenceRow>;

// The most equivalents the tables of a run keep in memory, about 100 MB of them; a table with
// more is written to the report in full but not kept (see AnalysisContext).
inline constexpr std::size_t kMaxKeptEquivalents = std::size_t{1} << 24;

// One change of the recoding pass, in the report's order: a character made wholly missing as
// parsimony uninformative (taxon 0), or one cell recoded to the symbol `to`. A character has at
// most four cells recoded, so the list stays small at any size of matrix.
struct RecodingChange {
  std::uint16_t taxon = 0;
  std::uint16_t character = 0;
  char to = '?';
  friend bool operator==(const RecodingChange&, const RecodingChange&) = default;
};

using RecodingChanges = std::vector<RecodingChange>;

// One concentration index as the randomisation test found it: observedSum / divisor is the
// index, count / (replicates + 1) its p-value, and expectedNumerator / expectedDenominator its
// expected value when hasExpected.
struct IndexResult {
  std::uint64_t observedSum = 0;
  std::uint32_t divisor = 0;
  std::uint32_t count = 1;  // 1 + the replicates reaching the observed sum
  bool hasExpected = false;
  std::uint64_t expectedNumerator = 0;
  std::uint64_t expectedDenominator = 0;
};

inline constexpr std::uint32_t kDefaultReplicates = 999;
inline constexpr std::uint32_t kMaxReplicates = 1000000;

struct RandomisationResult {
  std::uint32_t replicates = 0;
  std::uint64_t seed = 0;
  IndexResult matrix;
  IndexResult taxon;
  IndexResult character;
  // Each replicate's sums, in replicate order, for the histograms of the plot.
  std::vector<std::uint64_t> matrixSums;
  std::vector<std::uint64_t> taxonSums;
  std::vector<std::uint64_t> characterSums;
};

}  // namespace qelta
