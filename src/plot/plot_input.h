// What the picture of a run is drawn from: the cells of the matrix as read and after the
// recoding, sorted into the kinds the picture colours, and the replicate values of the
// randomisation test. Kept apart from the run's context so the picture can be drawn (and
// tested) from any matrix without running an analysis.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelta {

enum class CellKind : std::uint8_t {
  State,
  Missing,
  Gap,
  Polymorphic,  // polymorphic or uncertain
  OtherSymbol,  // a symbol that is neither a state nor missing
  MadeMissing,  // missing after the recoding, not in the matrix as read
};
inline constexpr std::size_t kCellKindCount = 6;

// One concentration index: the replicates' sums over the shared divisor, the observed sum,
// the number of replicates reaching it (plus one) and the expected value when it has one.
struct IndexSummary {
  std::vector<std::uint64_t> replicateSums;
  std::uint64_t observedSum = 0;
  std::uint32_t divisor = 0;
  std::uint32_t count = 0;
  bool hasExpected = false;
  std::uint64_t expectedNumerator = 0;
  std::uint64_t expectedDenominator = 0;
};

struct RandomisationSummary {
  std::uint32_t replicates = 0;
  std::uint64_t seed = 0;
  std::array<IndexSummary, 3> indices;  // matrix, taxon, character
};

struct PlotInput {
  std::string dataFileName;
  std::string title;
  std::vector<std::string> taxonNames;  // file order
  std::uint32_t taxonCount = 0;
  std::uint32_t characterCount = 0;
  // Taxon after taxon, characters in order: cell (i, j) of the 1-based numbering sits at
  // (i - 1) * characterCount + (j - 1).
  std::vector<CellKind> cellsAsRead;
  // The recoded matrix in the same order, with MadeMissing where the recoding made a "?";
  // empty when the recoding changed nothing.
  std::vector<CellKind> recodedCells;
  std::optional<RandomisationSummary> randomisation;
  // Per taxon in file order, true for a taxon safe taxonomic reduction deletes; empty when the
  // deletions are not known.
  std::vector<bool> deletedTaxa;
};

}  // namespace qelta
