// The recoded map is kept only when a cell differs, so a recoding that changed nothing adds no
// second map to the picture.
#include "plot/plot_from_run.h"

#include <algorithm>

#include "reduction/taxon_reduction.h"

namespace qelta {

// The order of the tests decides: "?" and "-" are settled before the description is asked, so
// neither can come out as a cell set or a state. It never returns MadeMissing, since that needs
// the cell before and after the recoding, which only plotInputFromRun compares.
CellKind classifyCell(char cell, const MatrixDescription& description) {
  if (cell == kMissing) return CellKind::Missing;
  if (cell == '-') return CellKind::Gap;
  if (description.cellSet(cell) != nullptr) return CellKind::Polymorphic;
  if (description.stateIndex(cell)) return CellKind::State;
  return CellKind::OtherSymbol;
}

PlotInput plotInputFromRun(const AnalysisContext& context, const CharacterMatrix& asRead) {
  PlotInput input;
  input.dataFileName = context.dataFileName;
  const auto& title = context.description.title;
  // A title that is empty or all blanks gives npos, and substr(npos) would throw; the minimum
  // turns it into the title's size, which yields an empty string. "  Ab" is cut at 2 and becomes
  // "Ab".
  input.title = title.substr(std::min(title.size(), title.find_first_not_of(' ')));
  // The smaller counts bound each row and column read from `asRead` below.
  const int n = std::min<int>(context.taxonCount, asRead.taxonCount());
  const int m = std::min<int>(context.characterCount, asRead.characterCount());
  input.taxonCount = static_cast<std::uint32_t>(std::max(n, 0));
  input.characterCount = static_cast<std::uint32_t>(std::max(m, 0));
  for (int taxon = 1; taxon <= n; ++taxon) {
    const auto at = static_cast<std::size_t>(taxon - 1);
    input.taxonNames.push_back(at < context.description.taxonNames.size()
                                   ? context.description.taxonNames[at]
                                   : "Taxon " + std::to_string(taxon));
  }
  // A recoded matrix smaller than n by m is not read: `after` then points at the same row as
  // `before`, `changed` stays false, and the second pass, which reads context.matrix without a
  // check, cannot run.
  const bool recodedFits = context.matrix.taxonCount() >= n && context.matrix.characterCount() >= m;
  bool changed = false;
  input.cellsAsRead.reserve(static_cast<std::size_t>(n) * static_cast<std::size_t>(m));
  for (int taxon = 1; taxon <= n; ++taxon) {
    const char* before = asRead.row(taxon);
    const char* after = recodedFits ? context.matrix.row(taxon) : before;
    for (int character = 0; character < m; ++character) {
      input.cellsAsRead.push_back(classifyCell(before[character], context.description));
      changed = changed || before[character] != after[character];
    }
  }
  if (changed) {
    input.recodedCells.reserve(input.cellsAsRead.size());
    for (int taxon = 1; taxon <= n; ++taxon) {
      const char* before = asRead.row(taxon);
      const char* after = context.matrix.row(taxon);
      for (int character = 0; character < m; ++character) {
        // Only a cell that turned into "?" counts: "1" then "?" is MadeMissing, while "?" then "?"
        // goes through classifyCell and stays Missing.
        const bool madeMissing = after[character] == kMissing && before[character] != kMissing;
        input.recodedCells.push_back(madeMissing
                                         ? CellKind::MadeMissing
                                         : classifyCell(after[character], context.description));
      }
    }
  }
  // A table too large to keep decides no deletions: none are marked then.
  if (!context.equivalenceTablesCut) {
    // Filling the vector even when no deletion follows matters: all false says that nothing is
    // deleted, an empty vector that the deletions are unknown.
    input.deletedTaxa.assign(input.taxonCount, false);
    for (const TaxonDeletion& deletion : reduceRunTaxa(context).deletions) {
      // Taxon numbers start at 1, so 0 would wrap round to a huge index, and taxonCount may be
      // below the context's own count.
      if (deletion.taxon >= 1 && deletion.taxon <= input.taxonCount) {
        input.deletedTaxa[deletion.taxon - 1U] = true;
      }
    }
  }
  if (context.randomisation) {
    const RandomisationResult& result = *context.randomisation;
    RandomisationSummary summary;
    summary.replicates = result.replicates;
    summary.seed = result.seed;
    const auto summarise = [](const IndexResult& index, const std::vector<std::uint64_t>& sums) {
      IndexSummary out;
      out.replicateSums = sums;
      out.observedSum = index.observedSum;
      out.divisor = index.divisor;
      out.count = index.count;
      out.hasExpected = index.hasExpected;
      out.expectedNumerator = index.expectedNumerator;
      out.expectedDenominator = index.expectedDenominator;
      return out;
    };
    // The entries carry no name, so their position alone tells a reader which index each one is.
    summary.indices = {summarise(result.matrix, result.matrixSums),
                       summarise(result.taxon, result.taxonSums),
                       summarise(result.character, result.characterSums)};
    input.randomisation = std::move(summary);
  }
  return input;
}

}  // namespace qelta
