// The randomisation test: the random placements, the exact p-values at the edges, the report
// block for any number of replicates, and the same results whatever the number of threads.
#include "missing/randomisation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "matrix/analysis_context.h"
#include "missing/census.h"
#include "platform/cores.h"
#include "support/context_fixture.h"

namespace qelta {
namespace {

// Tests the randomisation from the bottom up: single placements and the hypergeometric draws
// behind them, then p-values and report lines, then whole runs under threads, early starts and
// cancellation. A run places the same number of "?" at random once per replicate, counts how many
// replicates reach the observed sum, adds 1 for the observed matrix itself and divides by
// replicates + 1. Tested prepares a context up to the point where a run can begin, and keeps the
// report and the progress calls. Streams are derived from a seed and a number, which keeps the
// draws repeatable.
constexpr std::uint64_t kSeed = 12345;

struct Tested {
  testing::ContextFixture fixture;
  AnalysisContext* const context = &fixture.context();
  std::vector<std::uint32_t> progress;

  // The matrix as read, its census total and its observed indices, as the run leaves them.
  explicit Tested(const std::vector<std::string>& rows, unsigned threads = 1) {
    // The steps follow what they depend on: the "?" total is the divisor of the indices, so it is
    // counted before they are computed, and a run takes its observed values from those indices.
    AnalysisContext& c = *context;
    testing::setRows(c, rows);
    for (const std::string& row : rows) c.originalCensus.totalMissing += testing::missingIn(row);
    for (int j = 1; j <= c.characterCount; ++j) c.matrix.setType(j, CharacterType::Unordered);
    computeConcentrationIndices(c);
    c.threads = threads;
  }

  std::string run() {
    // Each progress call is recorded in the order it arrives, so a test can check the sequence as
    // well as the last number.
    runRandomisationTest(*context, [&](std::uint32_t finished) { progress.push_back(finished); });
    return context->reportFile.contents();
  }
};

std::vector<std::string> rowsOf(int taxa, int characters, char symbol) {
  return std::vector<std::string>(static_cast<std::size_t>(taxa),
                                  std::string(static_cast<std::size_t>(characters), symbol));
}

// Rows with `missing` "?" at places of a fixed generator's choosing.
std::vector<std::string> scattered(int taxa, int characters, int missing, std::uint64_t seed) {
  std::vector<std::string> rows = rowsOf(taxa, characters, '0');
  RandomGenerator placer(seed);
  for (int placed = 0; placed < missing;) {
    char& cell = rows[placer.below(static_cast<std::uint32_t>(taxa))]
                     [placer.below(static_cast<std::uint32_t>(characters))];
    if (cell == kMissing) continue;
    cell = kMissing;
    ++placed;
  }
  return rows;
}

struct PlacementCase {
  int taxa;
  int characters;
  std::uint32_t missing;
};

TEST(RandomisationTest, RandomPlacementHoldsExactlyTheMissingCount) {
  // 20 and 21 of 40 lie at and just past half; 0, 39 and 40 are the empty, nearly full and full
  // matrix. The single-row and single-column shapes put the limit of one line close to the total.
  const PlacementCase cases[] = {
      {4, 10, 3},    {4, 10, 20},   {4, 10, 21},    {4, 10, 39},      {4, 10, 40},
      {4, 10, 0},    {1, 1, 1},     {1, 1, 0},      {99, 600, 29700}, {99, 600, 58806},
      {130, 7, 400}, {3, 200, 590}, {1000, 1, 999}, {1, 1000, 999},
  };
  // Shared by all cases and placements, so totals left from a larger matrix have to be cleared and
  // resized. The size checks below would catch a vector that kept its old length.
  PlacementWorkspace workspace;
  for (const auto& c : cases) {
    for (const auto place : {placeInWholeMatrix, placeRowByRow, placeMissingAtRandom})
      for (std::uint64_t stream = 1; stream <= 20; ++stream) {
        SCOPED_TRACE(std::to_string(c.taxa) + " x " + std::to_string(c.characters) + ", " +
                     std::to_string(c.missing) + " missing, stream " + std::to_string(stream));
        RandomGenerator random = RandomGenerator::forStream(kSeed, stream);
        place(c.taxa, c.characters, c.missing, random, workspace);
        const MissingTotals& totals = workspace.totals;
        ASSERT_EQ(totals.perTaxon.size(), static_cast<std::size_t>(c.taxa) + 1);
        ASSERT_EQ(totals.perCharacter.size(), static_cast<std::size_t>(c.characters) + 1);
        std::uint32_t byTaxon = 0;
        std::uint32_t byCharacter = 0;
        for (const std::uint32_t count : totals.perTaxon) {
          EXPECT_LE(count, static_cast<std::uint32_t>(c.characters));
          byTaxon += count;
        }
        for (const std::uint32_t count : totals.perCharacter) {
          EXPECT_LE(count, static_cast<std::uint32_t>(c.taxa));
          byCharacter += count;
        }
        EXPECT_EQ(byTaxon, c.missing);
        EXPECT_EQ(byCharacter, c.missing);
        // Taxa and characters count from 1; element 0 was included in the sums above and must not
        // have received anything.
        EXPECT_EQ(totals.perTaxon[0], 0u);
        EXPECT_EQ(totals.perCharacter[0], 0u);
      }
  }
}

// Row by row, the column totals as a cell-at-a-time count of the same draws gives them: rows
// that scatter "?" and rows that scatter "1", rows of few cells added as drawn and rows of many
// added through the counters (and matrices of both), widths off a word's edge, counts past a
// power of 2.
TEST(RandomisationTest, RowByRowTotalsAreThoseOfItsDraws) {
  const PlacementCase cases[] = {{1, 1, 1},        {3, 65, 100},      {64, 64, 4000},
                                 {300, 130, 50},   {257, 3, 700},     {40, 1000, 30000},
                                 {20, 1000, 4000}, {200, 640, 20000}, {200, 640, 108000}};
  PlacementWorkspace workspace;
  for (const auto& c : cases) {
    for (std::uint64_t stream = 1; stream <= 5; ++stream) {
      SCOPED_TRACE(std::to_string(c.taxa) + " x " + std::to_string(c.characters) + ", stream " +
                   std::to_string(stream));
      RandomGenerator random = RandomGenerator::forStream(kSeed, stream);
      // A copy taken before any draw, so the recount below sees the very numbers that
      // placeRowByRow consumed.
      RandomGenerator reference = random;
      placeRowByRow(c.taxa, c.characters, c.missing, random, workspace);

      const auto columns = static_cast<std::uint32_t>(c.characters);
      std::uint64_t cellsLeft = std::uint64_t{columns} * static_cast<std::uint32_t>(c.taxa);
      std::uint64_t missingLeft = c.missing;
      std::vector<std::uint32_t> perCharacter(columns + 1, 0);
      for (int taxon = 1; taxon <= c.taxa; ++taxon) {
        // The row's "?" are the share of the remaining ones that falls in its columns out of the
        // cells left. In the last row cellsLeft equals columns, so the draw can only return
        // missingLeft and the total comes out exact.
        const std::uint32_t inRow = hypergeometric(cellsLeft, columns, missingLeft, reference);
        cellsLeft -= columns;
        missingLeft -= inRow;
        ASSERT_EQ(workspace.totals.perTaxon[static_cast<std::size_t>(taxon)], inRow);
        // The smaller part of the row is scattered: with 65 columns and 33 "?", 66 exceeds 65, so
        // the 32 other cells are drawn instead. That keeps repeated columns, which must be drawn
        // again, from becoming frequent.
        const bool scatterMissing = 2 * inRow <= columns;
        std::vector<bool> taken(columns, false);
        for (std::uint32_t placed = 0; placed < (scatterMissing ? inRow : columns - inRow);) {
          const std::uint32_t character = reference.below(columns);
          if (taken[character]) continue;
          taken[character] = true;
          ++placed;
        }
        for (std::uint32_t character = 0; character < columns; ++character) {
          // A taken column is a "?" when the "?" were scattered, and an untaken one when the other
          // cells were; the equality covers both.
          if (taken[character] == scatterMissing) ++perCharacter[character + 1];
        }
      }
      EXPECT_EQ(workspace.totals.perCharacter, perCharacter);
      // Equal next values show that both sides used up the same number of draws, not just that
      // their totals agree.
      EXPECT_EQ(random.next(), reference.next());
    }
  }
}

// Two "?" in 2 x 2 cells: each of the six placements equally likely, told apart by their row
// and column totals (both in one row, both in one column, or on one of the two diagonals).
TEST(RandomisationTest, EveryPlacementIsEquallyLikely) {
  // placeMissingAtRandom is left out here; the two named placements are each measured on their
  // own.
  for (const auto place : {placeInWholeMatrix, placeRowByRow}) {
    std::array<int, 3> seen{};  // same row, same column, a diagonal
    PlacementWorkspace workspace;
    constexpr int kDraws = 60000;
    for (int draw = 1; draw <= kDraws; ++draw) {
      RandomGenerator random = RandomGenerator::forStream(99, static_cast<std::uint64_t>(draw));
      place(2, 2, 2, random, workspace);
      const MissingTotals& totals = workspace.totals;
      // A first row with 0 or 2 "?" means that both share a row. With one in each row, a first
      // column with 0 or 2 means that they share a column, and what remains is a diagonal.
      if (totals.perTaxon[1] != 1) {
        ++seen[0];
      } else if (totals.perCharacter[1] != 1) {
        ++seen[1];
      } else {
        // Row 1 holds one "?"; which diagonal is not in the totals, so the two diagonals are
        // counted together, and each must take a third.
        ++seen[2];
      }
    }
    // Each group is two of the six placements, so 20000 are expected. The standard deviation is
    // the root of 60000 x 1/3 x 2/3, about 115, which makes 600 a little over five of them.
    EXPECT_NEAR(seen[0], kDraws / 3, 600);
    EXPECT_NEAR(seen[1], kDraws / 3, 600);
    EXPECT_NEAR(seen[2], kDraws / 3, 600);
  }
}

struct HypergeometricCase {
  std::uint64_t population;
  std::uint64_t marked;
  std::uint64_t draws;
};

// The mean and variance of many draws against those of the distribution, within five standard
// errors; the support's bounds are never left.
TEST(RandomisationTest, HypergeometricDrawsHaveTheirDistributionsMoments) {
  // Besides ordinary and large populations, some cases leave little or no choice: 18 draws from 20
  // with 19 marked can give only 17 or 18, 7 draws from a fully marked 600 give 7, and 0 draws
  // give 0.
  const HypergeometricCase cases[] = {
      {10, 5, 5},
      {40, 10, 3},
      {10000000, 10000, 3000000},
      {2500000, 5000, 1000000},
      {20, 19, 18},
      {1000, 1, 500},
      {600, 600, 7},
      {100, 30, 0},
  };
  for (const HypergeometricCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.population) + ", " + std::to_string(c.marked) + ", " +
                 std::to_string(c.draws));
    const auto n = static_cast<double>(c.population);
    const auto k = static_cast<double>(c.marked);
    const auto t = static_cast<double>(c.draws);
    const double mean = t * k / n;
    const double variance = n > 1 ? t * (k / n) * (1 - k / n) * (n - t) / (n - 1) : 0;
    // When draws and marked items together exceed the population, the excess must be marked draws:
    // 18 + 19 - 20 = 17. The comparison comes first because the subtraction is unsigned and would
    // wrap around below 0.
    const std::uint64_t lowest =
        c.draws + c.marked > c.population ? c.draws + c.marked - c.population : 0;
    const std::uint64_t highest = std::min(c.marked, c.draws);
    RandomGenerator random(7);
    constexpr int kDraws = 20000;
    double sum = 0;
    double squares = 0;
    for (int draw = 0; draw < kDraws; ++draw) {
      const std::uint32_t x = hypergeometric(c.population, c.marked, c.draws, random);
      ASSERT_GE(x, lowest);
      ASSERT_LE(x, highest);
      sum += x;
      squares += static_cast<double>(x) * x;
    }
    const double sampleMean = sum / kDraws;
    const double sampleVariance = squares / kDraws - sampleMean * sampleMean;
    // The added 1e-9 leaves room for floating-point rounding where the variance is 0 and the
    // tolerance would otherwise vanish.
    EXPECT_NEAR(sampleMean, mean, 5 * std::sqrt(variance / kDraws) + 1e-9);
    EXPECT_NEAR(sampleVariance, variance, 5 * variance * std::sqrt(2.0 / kDraws) + 1e-9);
  }
}

TEST(RandomisationTest, ExampleResultLineWithEachNumberOfReplicates) {
  struct LineCase {
    std::uint32_t replicates;
    std::uint32_t count;
    const char* line;
  };
  // The count already includes the observed matrix, so p is count / (replicates + 1): 37/1000 =
  // 0.037, 2/2 = 1.000 and 1/1001 = 0.0010 to four decimals.
  const LineCase cases[] = {
      {999, 37, "Matrix Concentration = 2.5000 (p = 0.037, expected = 1.2500)\r\n"},
      {1, 2, "Matrix Concentration = 2.5000 (p = 1.000, expected = 1.2500)\r\n"},
      {99, 1, "Matrix Concentration = 2.5000 (p = 0.010, expected = 1.2500)\r\n"},
      {1000, 1, "Matrix Concentration = 2.5000 (p = 0.0010, expected = 1.2500)\r\n"},
      {9999, 37, "Matrix Concentration = 2.5000 (p = 0.0037, expected = 1.2500)\r\n"},
      {1000000, 1000001, "Matrix Concentration = 2.5000 (p = 1.0000000, expected = 1.2500)\r\n"},
      {1000000, 3, "Matrix Concentration = 2.5000 (p = 0.0000030, expected = 1.2500)\r\n"},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.replicates);
    RandomisationResult result;
    result.replicates = c.replicates;
    // In order: observed sum, divisor, count, whether an expected value exists, and its numerator
    // and denominator. 5/2 prints as 2.5000 and 5/4 as 1.2500.
    result.matrix = {5, 2, c.count, true, 5, 4};
    ReportFile report;
    report.openInMemory();
    writeRandomisationResults(report, result);
    // The leading line breaks also require a blank line before the result.
    EXPECT_NE(report.contents().find("\r\n\r\n" + std::string(c.line)), std::string::npos)
        << report.contents();
  }
}

TEST(RandomisationTest, DecimalsOfThePValue) {
  // The decimals equal the number of digits in the replicate count, but are at least 3, so that
  // the smallest p-value, 1 / (replicates + 1), does not print as zero.
  const std::pair<std::uint32_t, int> cases[] = {{1, 3},    {9, 3},     {999, 3},    {1000, 4},
                                                 {9999, 4}, {10000, 5}, {1000000, 7}};
  for (const auto& [replicates, decimals] : cases) {
    EXPECT_EQ(pValueDecimals(replicates), decimals) << replicates;
  }
}

TEST(RandomisationTest, EveryCellMissingReportsWholeBlock) {
  // There is just one way to fill a full matrix, so each replicate equals the observed one, p is 1
  // and the expected values are the observed: 2 from the rows of three, 1 from the columns of two,
  // 3 together.
  Tested tested(rowsOf(2, 3, kMissing));
  EXPECT_EQ(tested.run(),
            "\r\n"
            "*** Distribution of Missing Entries in Original Data ***\r\n"
            "\r\n"
            "Matrix Concentration = 3.0000 (p = 1.000, expected = 3.0000)\r\n"
            "\r\n"
            "Taxon Concentration = 2.0000 (p = 1.000, expected = 2.0000)\r\n"
            "\r\n"
            "Character Concentration = 1.0000 (p = 1.000, expected = 1.0000)\r\n"
            "\r\n");
}

struct LinesCase {
  const char* name;
  std::vector<std::string> rows;
  const char* matrixLine;
  const char* taxonLine;
  const char* characterLine;
};

TEST(RandomisationTest, ExactPValuesAtTheEdges) {
  // One "?" has no mates, so the observed sums and those of each replicate are 0; equal counts as
  // reached, which makes p exactly 1.
  const LinesCase cases[] = {
      {"a single missing entry",
       {"0000", "00?0", "0000"},
       "Matrix Concentration = 0.0000 (p = 1.000, expected = 0.0000)",
       "Taxon Concentration = 0.0000 (p = 1.000, expected = 0.0000)",
       "Character Concentration = 0.0000 (p = 1.000, expected = 0.0000)"},
      {"a single cell, which leaves the expected values without a value",
       {"?"},
       "Matrix Concentration = 0.0000 (p = 1.000, expected = 0.0000)",
       "Taxon Concentration = 0.0000 (p = 1.000, expected = 0.0000)",
       "Character Concentration = 0.0000 (p = 1.000, expected = 0.0000)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Tested tested(c.rows);
    const std::string block = tested.run();
    EXPECT_NE(block.find(std::string("\r\n") + c.matrixLine + "\r\n"), std::string::npos) << block;
    EXPECT_NE(block.find(std::string("\r\n") + c.taxonLine + "\r\n"), std::string::npos) << block;
    EXPECT_NE(block.find(std::string("\r\n") + c.characterLine + "\r\n"), std::string::npos)
        << block;
  }
}

TEST(RandomisationTest, ASingleCellLeavesTheExpectedValuesOpen) {
  Tested tested({"?"});
  tested.run();
  ASSERT_TRUE(tested.context->randomisation);
  // The denominator of the expected value is the number of cells less 1: 0 for a single cell, 1
  // for the two cells tried next.
  EXPECT_FALSE(tested.context->randomisation->matrix.hasExpected);
  Tested two({"??"});
  two.run();
  EXPECT_TRUE(two.context->randomisation->matrix.hasExpected);
}

TEST(RandomisationTest, AnIndexNoReplicateReachesHasTheSmallestPValue) {
  // The observed values are the context's, whatever the matrix holds by now; these lie above
  // anything three "?" in a 4 x 10 matrix can give.
  Tested tested({"0?00000000", "0?00000000", "0000?00000", "0000000000"});
  // Times the three "?" these are sums of 9, 7 and 7, whereas three "?" in one row reach just 3 x
  // 2 = 6. Only the observed matrix counts, so p is 1/1000. The expected values depend on the
  // shape alone: 12 x 2 / 39 = 0.6154 for the matrix.
  tested.context->concentration = ConcentrationIndices{3, 7.0 / 3.0, 7.0 / 3.0};
  const std::string block = tested.run();
  EXPECT_NE(block.find("Matrix Concentration = 3.0000 (p = 0.001, expected = 0.6154)"),
            std::string::npos)
      << block;
  EXPECT_NE(block.find("Taxon Concentration = 2.3333 (p = 0.001, expected = 0.4615)"),
            std::string::npos)
      << block;
  EXPECT_NE(block.find("Character Concentration = 2.3333 (p = 0.001, expected = 0.1538)"),
            std::string::npos)
      << block;
}

// The p-value of each index as the report writes it, in thousandths.
std::vector<int> pValues(const std::string& block) {
  std::vector<int> values;
  for (auto at = block.find("(p = "); at != std::string::npos; at = block.find("(p = ", at + 1)) {
    values.push_back(std::stoi(block.substr(at + 5, 1)) * 1000 +
                     std::stoi(block.substr(at + 7, 3)));
  }
  return values;
}

TEST(RandomisationTest, AReplicateEqualToTheObservedValueCounts) {
  // Five "?" in 2 x 5 reach the observed sums only by filling a whole row again, which makes
  // the matrix and taxon indices equal, not greater; no column ever has fewer than 0 mates.
  const std::vector<int> p = pValues(Tested({"?????", "00000"}).run());
  ASSERT_EQ(p.size(), 3u);
  EXPECT_GT(p[0], 1);
  EXPECT_LT(p[0], 30);
  EXPECT_EQ(p[1], p[0]);
  EXPECT_EQ(p[2], 1000);
}

TEST(RandomisationTest, MissingEntriesFillingWholeTaxaAreConcentrated) {
  std::vector<std::string> rows = rowsOf(10, 20, '0');
  // Taxa 3 and 8 are filled, 40 "?" in 200 cells. The character index is then 1, below the 9 x 39
  // / 199, about 1.76, expected by chance, which is why its p-value is high.
  rows[2] = rows[7] = std::string(20, kMissing);
  const std::vector<int> p = pValues(Tested(rows).run());
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 1);
  // Two "?" in every column is fewer column mates than chance gives.
  EXPECT_GT(p[2], 900);
}

TEST(RandomisationTest, MissingEntriesPlacedAtRandomAreNotExtreme) {
  const std::vector<int> p = pValues(Tested(scattered(20, 30, 150, 2024)).run());
  ASSERT_EQ(p.size(), 3u);
  // Wide limits, as a random matrix may lean either way; the generator's fixed seed keeps this one
  // the same from run to run.
  for (const int value : p) {
    EXPECT_GT(value, 10);
    EXPECT_LT(value, 990);
  }
}

TEST(RandomisationTest, TheSameSeedGivesTheSameResultsOnAnyNumberOfThreads) {
  const std::vector<std::string> rows = scattered(30, 40, 300, 77);
  // The single-threaded run is the reference. No seed is set, so both runs take theirs from the
  // fixture's clock, which gives them the same one.
  Tested one(rows, 1);
  const std::string report = one.run();
  const RandomisationResult& expected = *one.context->randomisation;
  for (const unsigned threads : {2U, 8U}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    Tested many(rows, threads);
    EXPECT_EQ(many.run(), report);
    const RandomisationResult& got = *many.context->randomisation;
    // The sums are compared replicate by replicate, which is stricter than the report: a result
    // stored in another replicate's place would leave the counts and the p-values unchanged.
    EXPECT_EQ(got.matrixSums, expected.matrixSums);
    EXPECT_EQ(got.taxonSums, expected.taxonSums);
    EXPECT_EQ(got.characterSums, expected.characterSums);
    EXPECT_EQ(got.matrix.count, expected.matrix.count);
    EXPECT_EQ(got.taxon.count, expected.taxon.count);
    EXPECT_EQ(got.character.count, expected.character.count);
    // Progress has to arrive as 1, 2, 3 and so on without gaps, even when several threads finish
    // their replicates out of turn.
    std::vector<std::uint32_t> inOrder(kDefaultReplicates);
    for (std::uint32_t r = 0; r < kDefaultReplicates; ++r) inOrder[r] = r + 1;
    EXPECT_EQ(many.progress, inOrder);
  }
}

// A test started as soon as the census is known gives the report and the progress of the test
// run in its turn, with the same seed, on any number of threads.
TEST(RandomisationTest, ATestStartedEarlyGivesTheSameResultsAndProgress) {
  const std::vector<std::string> rows = scattered(30, 40, 300, 78);
  Tested inTurn(rows, 1);
  inTurn.context->seed = kSeed;
  const std::string report = inTurn.run();
  for (const unsigned threads : {1U, 4U}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    Tested early(rows, threads);
    // Seed and census both come before the start, because the replicates begin there and need the
    // seed and the number of "?".
    early.context->seed = kSeed;
    takeOriginalCensus(*early.context);
    startRandomisationTest(*early.context);
    ASSERT_TRUE(early.context->startedRandomisation);
    // The ordinary run picks up the started test, reports it and leaves the context without one,
    // as the next check confirms.
    EXPECT_EQ(early.run(), report);
    EXPECT_FALSE(early.context->startedRandomisation);
    EXPECT_EQ(early.context->randomisation->matrixSums, inTurn.context->randomisation->matrixSums);
    EXPECT_EQ(early.progress, inTurn.progress);
  }
}

// A run that ends before its test is reported stops the test's replicates.
TEST(RandomisationTest, ATestStartedEarlyAndNeverReportedStops) {
  for (const unsigned threads : {1U, 4U}) {
    Tested early(scattered(30, 40, 300, 79), threads);
    // The largest allowed number of replicates, so that the test is still under way when early
    // goes out of scope at the end of the pass. Its destruction has to stop the work; waiting for
    // all the replicates would hold the test up here.
    early.context->replicates = kMaxReplicates;
    takeOriginalCensus(*early.context);
    startRandomisationTest(*early.context);
    EXPECT_TRUE(early.context->startedRandomisation);
  }
}

TEST(RandomisationTest, AProgressThatThrowsCancelsTheTestOnAnyNumberOfThreads) {
  struct Cancelled {};
  RandomisationSetup setup;
  setup.taxonCount = 30;
  setup.characterCount = 40;
  setup.missing = 300;
  setup.replicates = kMaxReplicates;
  for (const unsigned threads : {1U, 4U}) {
    SCOPED_TRACE(std::to_string(threads) + " threads");
    setup.threads = threads;
    std::uint32_t told = 0;
    // Keeps the last number it was told, then throws out of the tenth call. The exception has to
    // come through randomise with its own type, and told staying at 10 shows that no call followed
    // it, on four threads as on one.
    const auto cancelAtTen = [&](std::uint32_t finished) {
      told = finished;
      if (finished == 10) throw Cancelled{};
    };
    EXPECT_THROW(randomise(setup, cancelAtTen), Cancelled);
    EXPECT_EQ(told, 10U);
  }
}

TEST(RandomisationTest, SeedFromTheContextOrElseFromTheClock) {
  const std::vector<std::string> rows = scattered(12, 15, 40, 5);
  Tested fromClock(rows);
  fromClock.run();
  // The fixture's clock yields this value when the context has no seed; the next run sets the same
  // number by hand and must reach the same sums.
  EXPECT_EQ(fromClock.context->randomisation->seed, 12345u);

  Tested seeded(rows);
  seeded.context->seed = 12345;
  seeded.run();
  EXPECT_EQ(seeded.context->randomisation->matrixSums,
            fromClock.context->randomisation->matrixSums);

  Tested other(rows);
  other.context->seed = 987654321;
  other.run();
  EXPECT_EQ(other.context->randomisation->seed, 987654321u);
  // A different seed must change the replicates, or the seed would have no effect on the draws.
  EXPECT_NE(other.context->randomisation->matrixSums, fromClock.context->randomisation->matrixSums);
}

TEST(RandomisationTest, FillsTheResultAndLeavesTheMatrixAsItWas) {
  const std::vector<std::string> rows = {"0?00000000", "0?00000000", "0000?00000", "0000000000"};
  Tested tested(rows);
  tested.context->replicates = 50;
  const std::string block = tested.run();
  const RandomisationResult& result = *tested.context->randomisation;
  EXPECT_EQ(result.replicates, 50u);
  EXPECT_EQ(result.matrixSums.size(), 50u);
  EXPECT_EQ(result.taxonSums.size(), 50u);
  EXPECT_EQ(result.characterSums.size(), 50u);
  // Two "?" share column 2; no row holds two.
  EXPECT_EQ(result.matrix.observedSum, 2u);
  EXPECT_EQ(result.taxon.observedSum, 0u);
  EXPECT_EQ(result.character.observedSum, 2u);
  EXPECT_EQ(result.matrix.divisor, 3u);
  // Taxa + characters - 2 = 12 times the other "?", 3 - 1 = 2, over the 40 cells less 1.
  EXPECT_EQ(result.matrix.expectedNumerator, 12u * 2u);
  EXPECT_EQ(result.matrix.expectedDenominator, 39u);
  // Starts at 1 for the observed matrix, then adds the replicates whose sum is at least the
  // observed 2, the same rule the result's count must follow.
  std::uint32_t reaching = 1;
  for (std::size_t r = 0; r < 50; ++r) {
    EXPECT_EQ(result.matrixSums[r], result.taxonSums[r] + result.characterSums[r]);
    reaching += result.matrixSums[r] >= 2 ? 1U : 0U;
  }
  EXPECT_EQ(result.matrix.count, reaching);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The replicates are worked out on totals, so the stored symbols and, below, the character
    // types must be as they were before the run.
    EXPECT_EQ(std::string(tested.context->matrix.row(static_cast<int>(i + 1)), 10), rows[i]);
  }
  EXPECT_EQ(tested.context->matrix.type(10), CharacterType::Unordered);
  EXPECT_EQ(tested.fixture.console().transcript(), "");
}

TEST(RandomisationTest, ThreadsAsAskedOrEveryCoreForWorkWorthIt) {
  struct ThreadsCase {
    unsigned requested;
    int taxa;
    int characters;
    std::uint32_t missing;
    std::uint32_t replicates;
    unsigned threads;
  };
  const unsigned cores = usableCores();
  // A number above 0 is taken as asked, even for little work, but not beyond one thread per
  // replicate: 8 for 5 replicates gives 5. A request of 0 leaves the choice open: all usable cores
  // for the large matrix, one thread for the 4 x 10 one.
  const ThreadsCase cases[] = {
      {1, 500, 5000, 1000000, 999, 1},
      {8, 500, 5000, 1000000, 999, 8},
      {8, 4, 10, 3, 999, 8},
      {8, 4, 10, 3, 5, 5},
      {0, 500, 5000, 1000000, 999, cores},
      {0, 4, 10, 3, 999, 1},
  };
  for (const ThreadsCase& c : cases) {
    EXPECT_EQ(randomisationThreads(c.requested, c.taxa, c.characters, c.missing, c.replicates),
              c.threads)
        << c.requested << " for " << c.taxa << " x " << c.characters;
  }
}

}  // namespace
}  // namespace qelta
