// The two dispersion blocks of the report: how the "?" of the matrix as read, and those of the
// recoded matrix, spread over the characters, their averages, and the pairwise comparisons
// they make uninformative.
#include "missing/dispersion.h"

#include <string_view>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

struct DispersionBlock {
  std::string_view heading;
  std::string_view totalsWording;
  // Only the block of the matrix as read shrinks to the no-missing note; the block of the
  // recoded matrix is always written in full.
  bool mayBeEmpty;
};

void writeCharacterCount(ReportFile& report, std::uint32_t characters) {
  report.field(characters, 3).text(characters == 1 ? " character" : " characters").endLine();
}

// `pairwiseComparisons` comes separately because only the original census counts it.
void writeDispersion(AnalysisContext& context, const MissingCensus& census,
                     std::uint64_t pairwiseComparisons, const DispersionBlock& block) {
  ReportFile& report = context.reportFile;
  const std::uint64_t taxa = context.taxonCount;
  const std::uint64_t characters = context.characterCount;

  report.endLine();
  if (block.mayBeEmpty && census.charactersWithoutMissing == characters) {
    report.endLine().text(" Matrix contains no Missing entries").endLine();
    return;
  }
  report.text(block.heading).endLine();
  report.endLine();

  if (census.charactersWithoutMissing > 0) {
    report.text("None ");
    writeCharacterCount(report, census.charactersWithoutMissing);
  }
  for (std::size_t k = 1; k <= context.taxonCount; ++k) {
    const std::uint32_t count = census.charactersByMissingCount[k];
    if (count == 0) continue;
    report.field(k, 2).text("   ");
    writeCharacterCount(report, count);
  }
  report.endLine();

  const std::uint64_t total = census.totalMissing;
  report.integer(total)
      .text(block.totalsWording)
      .fixed(100 * total, taxa * characters, 6, 3)
      .text("%)")
      .endLine();
  report.text("Averages").endLine();
  report.text("    ").fixed(total, taxa, 6, 3).text(" per taxon").endLine();
  report.text("    ").fixed(total, characters, 6, 3).text(" per character").endLine();
  // A single taxon makes no comparisons at all; fixed() writes that ratio as zero.
  report.text("Uninformative between-taxon pairwise comparisons = ")
      .integer(census.uninformativeComparisons)
      .text(" (")
      .fixed(100 * census.uninformativeComparisons, pairwiseComparisons, 6, 3)
      .text("%)")
      .endLine();
  report.endLine();
}

}  // namespace

void reportMissingDispersion(AnalysisContext& context) {
  writeDispersion(context, context.originalCensus, context.originalCensus.pairwiseComparisons,
                  {"Dispersion of Missing entries across Characters", " missing entries (", true});
}

void reportUninformativeDispersion(AnalysisContext& context) {
  writeDispersion(
      context, context.recodedCensus, context.originalCensus.pairwiseComparisons,
      {"Dispersion of Uninformative entries across Characters", " uninformative entries (", false});
}

}  // namespace qelta
