// The randomisation test: random matrices with as many "?" as the matrix as read, their
// concentration indices compared with the observed ones, and the report of p-values and
// expected values.
#include "missing/randomisation.h"

#include <cassert>
#include <charconv>
#include <cstring>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

constexpr char kPresent = '1';
constexpr std::uint32_t kCounterDenominator = kReplicates + 1;
// On a console that only appends, the counter is shown at these replicates only.
constexpr int kPlainMilestone = 100;

void fill(CharacterMatrix& matrix, int taxonCount, int characterCount, char symbol) {
  for (int taxon = 1; taxon <= taxonCount; ++taxon) {
    std::memset(matrix.row(taxon), symbol, static_cast<std::size_t>(characterCount));
  }
}

void showReplicate(Console& console, int replicate, bool separate) {
  char digits[16];
  char* end = digits;
  if (separate) *end++ = ' ';
  end = std::to_chars(end, digits + sizeof digits, replicate).ptr;
  console.write(std::string_view(digits, static_cast<std::size_t>(end - digits)));
}

}  // namespace

void buildRandomMatrix(CharacterMatrix& matrix, int taxonCount, int characterCount,
                       std::uint32_t missing, RandomGenerator& random, MissingTotals& totals) {
  const auto rows = static_cast<std::uint32_t>(taxonCount);
  const auto columns = static_cast<std::uint32_t>(characterCount);
  const std::uint32_t cells = rows * columns;
  assert(missing <= cells);

  const bool scatterMissing = 2 * missing <= cells;
  const char background = scatterMissing ? kPresent : kMissing;
  const char scattered = scatterMissing ? kMissing : kPresent;
  const std::uint32_t toPlace = scatterMissing ? missing : cells - missing;
  const std::uint32_t rowStart = scatterMissing ? 0 : columns;
  const std::uint32_t columnStart = scatterMissing ? 0 : rows;

  fill(matrix, taxonCount, characterCount, background);
  totals.perTaxon.assign(std::size_t{rows} + 1, rowStart);
  totals.perCharacter.assign(std::size_t{columns} + 1, columnStart);
  totals.perTaxon[0] = 0;
  totals.perCharacter[0] = 0;

  // A draw that hits a taken cell rewrites it and counts nothing; staying free of branches
  // keeps the placement at the pace of the generator. The generator works on a local copy:
  // stores into the matrix could alias the caller's, which would keep its state out of
  // registers.
  RandomGenerator local = random;
  const int step = scatterMissing ? 1 : -1;
  for (std::uint32_t placed = 0; placed < toPlace;) {
    const std::uint32_t taxon = 1 + local.below(rows);
    const std::uint32_t character = 1 + local.below(columns);
    char& cell = matrix.row(static_cast<int>(taxon))[character - 1];
    const int fresh = cell != scattered ? 1 : 0;
    cell = scattered;
    placed += static_cast<std::uint32_t>(fresh);
    totals.perTaxon[taxon] =
        static_cast<std::uint32_t>(static_cast<int>(totals.perTaxon[taxon]) + fresh * step);
    totals.perCharacter[character] =
        static_cast<std::uint32_t>(static_cast<int>(totals.perCharacter[character]) + fresh * step);
  }
  random = local;
}

void writeConcentrationLine(ReportFile& report, std::string_view name, std::uint64_t observedSum,
                            std::uint32_t divisor, std::uint32_t counter,
                            std::uint64_t expectedNumerator, std::uint64_t expectedDenominator) {
  report.text(name)
      .text(" = ")
      .fixed(observedSum, divisor, 6, 4)
      .text(" (p = ")
      .fixed(counter, kCounterDenominator, 5, 3)
      .text(", expected = ")
      .fixed(expectedNumerator, expectedDenominator, 6, 4)
      .text(")")
      .endLine();
}

void writeRandomisationResults(ReportFile& report, const ConcentrationSums& observed,
                               const ReplicateCounters& counters, int taxonCount,
                               int characterCount, std::uint32_t missing) {
  // Expected index = mates per cell x q, with q = (T - 1) / (n x m - 1) the chance that another
  // given cell is "?". A single cell leaves q without a value: formatFixed writes a zero
  // denominator as 0.
  const auto rows = static_cast<std::uint64_t>(taxonCount);
  const auto columns = static_cast<std::uint64_t>(characterCount);
  const std::uint64_t others = missing == 0 ? 0 : missing - 1;
  const std::uint64_t cellsBut1 = rows * columns == 0 ? 0 : rows * columns - 1;
  const std::uint64_t rowMates = columns == 0 ? 0 : columns - 1;
  const std::uint64_t columnMates = rows == 0 ? 0 : rows - 1;

  report.endLine().text("*** Distribution of Missing Entries in Original Data ***").endLine();
  report.endLine();
  writeConcentrationLine(report, "Matrix Concentration", observed.matrix, missing, counters.matrix,
                         (rowMates + columnMates) * others, cellsBut1);
  report.endLine();
  writeConcentrationLine(report, "Taxon Concentration", observed.taxon, missing, counters.taxon,
                         rowMates * others, cellsBut1);
  report.endLine();
  writeConcentrationLine(report, "Character Concentration", observed.character, missing,
                         counters.character, columnMates * others, cellsBut1);
  report.endLine();
}

void runRandomisationTest(AnalysisContext& context) {
  const int taxonCount = context.taxonCount;
  const int characterCount = context.characterCount;
  const std::uint32_t missing = context.originalCensus.totalMissing;
  const ConcentrationIndices observedIndices = context.concentration;
  // Compared as whole numbers, so that a replicate equal to the observed value always counts.
  const ConcentrationSums observed = sumsFromIndices(observedIndices, missing);

  RandomGenerator random(context.clock.seed());
  ReplicateCounters counters;

  Console& console = context.console;
  const bool redraws = console.redrawsInPlace();
  console.openRegion(kPromptArea);
  console.write("Testing by randomisation ");
  console.endLine();
  // A console that only appends would show 999 numbers run together: it gets one line of
  // milestones instead, in the same region.
  if (!redraws) console.openRegion(kCounterArea);

  MissingTotals totals;
  for (int replicate = 1; replicate <= kReplicates; ++replicate) {
    if (redraws) {
      console.openRegion(kCounterArea);
      showReplicate(console, replicate, false);
    } else if (replicate % kPlainMilestone == 0 || replicate == kReplicates) {
      showReplicate(console, replicate, replicate > kPlainMilestone);
    }

    buildRandomMatrix(context.matrix, taxonCount, characterCount, missing, random, totals);
    const ConcentrationSums sums = concentrationSums(totals, taxonCount, characterCount);
    context.concentration = indicesFromSums(sums, missing);

    if (sums.matrix >= observed.matrix) ++counters.matrix;
    if (sums.taxon >= observed.taxon) ++counters.taxon;
    if (sums.character >= observed.character) ++counters.character;
  }

  writeRandomisationResults(context.reportFile, observed, counters, taxonCount, characterCount,
                            missing);
}

}  // namespace qelta
