// Concentration indices: the worked cases, the divisor, and exact round trips of the sums.
#include "missing/concentration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "matrix/analysis_context.h"
#include "missing/census.h"
#include "support/context_fixture.h"

namespace qelta {
namespace {

// Checks the three concentration indices against hand-worked matrices, against their integer sums
// and against the census's counts. A row or column holding x "?" contributes x(x - 1), each "?"
// having x - 1 mates; the taxon sum runs over rows, the character sum over columns, the matrix sum
// is both together, and each is divided by originalCensus.totalMissing. Measured loads the rows
// and sets that divisor without running a census, so a test can override it, or the counts in use,
// before computing.
struct Measured {
  testing::ContextFixture fixture;
  AnalysisContext& context = fixture.context();

  // Taxon rows as strings; the divisor is the number of "?" they hold.
  explicit Measured(const std::vector<std::string>& rows) {
    testing::setRows(context, rows);
    for (const std::string& row : rows)
      context.originalCensus.totalMissing += testing::missingIn(row);
  }
};

// The three doubles are the expected indices in the order matrix, taxon, character; the first is
// the sum of the other two.
struct ConcentrationCase {
  const char* name;
  std::vector<std::string> rows;
  double matrix;
  double taxon;
  double character;
};

TEST(ConcentrationTest, WorkedCases) {
  // With no "?" the divisor is 0 and the indices must come out as 0, not as NaN. In the gap case
  // row 1 holds two "?" and gives 2 x 1 = 2, row 2 holds one and gives 0, and the divisor is 3:
  // 2/3.
  const ConcentrationCase cases[] = {
      {"no missing entry", {"0120", "1100"}, 0, 0, 0},
      {"a single missing entry", {"01?0", "1100"}, 0, 0, 0},
      {"two in one taxon row", {"?0?0", "1100"}, 1, 1, 0},
      {"two in one character column", {"0?10", "1?00"}, 1, 0, 1},
      {"a gap or a letter is no missing entry", {"?-?-", "-A-?"}, 2.0 / 3.0, 2.0 / 3.0, 0},
      // n + m - 2, m - 1 and n - 1.
      {"every cell missing", {"????", "????", "????"}, 5, 3, 2},
      {"three of forty",
       {"0?00000000", "0?00000000", "0000?00000", "0000000000"},
       2.0 / 3.0,
       0,
       2.0 / 3.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Measured measured(c.rows);
    computeConcentrationIndices(measured.context);
    const ConcentrationIndices& got = measured.context.concentration;
    // Exact equality is meant: the result has to be the same rounded quotient as the literal, so
    // an index built up from rounded parts could fail here.
    EXPECT_EQ(got.matrixConcentration, c.matrix);
    EXPECT_EQ(got.taxonConcentration, c.taxon);
    EXPECT_EQ(got.characterConcentration, c.character);
  }
}

TEST(ConcentrationTest, ComputingTwiceGivesTheSameAndLeavesTheMatrixAlone) {
  const std::vector<std::string> rows = {"0?00000000", "0?00000000", "0000?00000", "0000000000"};
  Measured measured(rows);
  AnalysisContext& context = measured.context;
  computeConcentrationIndices(context);
  // Copied before the second run, which has to replace the indices and not add to them.
  const ConcentrationIndices first = context.concentration;
  computeConcentrationIndices(context);
  EXPECT_EQ(context.concentration.matrixConcentration, first.matrixConcentration);
  EXPECT_EQ(context.concentration.taxonConcentration, first.taxonConcentration);
  EXPECT_EQ(context.concentration.characterConcentration, first.characterConcentration);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(std::string(context.matrix.row(static_cast<int>(i + 1)), rows[i].size()), rows[i]);
  }
}

TEST(ConcentrationTest, DividesByTheCensusOfTheMatrixAsRead) {
  // A random matrix is always measured against the "?" count of the matrix as read.
  Measured measured({"??0", "000"});
  // Set after the constructor has counted 2. The row sum is 2 x 1 = 2, so the index is 2/4 = 0.5,
  // where the matrix's own count would give 1.
  measured.context.originalCensus.totalMissing = 4;
  computeConcentrationIndices(measured.context);
  EXPECT_EQ(measured.context.concentration.matrixConcentration, 0.5);
  EXPECT_EQ(measured.context.concentration.taxonConcentration, 0.5);
}

TEST(ConcentrationTest, OnlyTaxaAndCharactersInUseAreMeasured) {
  // The store is larger than the counts in use: its third taxon and character are not counted.
  Measured measured({"?0?", "?00", "?00"});
  // Cut down after the three rows are stored. Column 1 then holds two "?" and gives 2/2 = 1, and
  // row 1 holds one and gives 0; counting the third taxon and character would give 6/2 = 3 and 2/2
  // = 1.
  measured.context.taxonCount = 2;
  measured.context.characterCount = 2;
  measured.context.originalCensus.totalMissing = 2;
  computeConcentrationIndices(measured.context);
  EXPECT_EQ(measured.context.concentration.characterConcentration, 1);
  EXPECT_EQ(measured.context.concentration.taxonConcentration, 0);
}

TEST(ConcentrationTest, SumsComeBackExactlyFromTheIndices) {
  // Up to the largest matrix: 59,400 "?" with 697 mates each.
  const ConcentrationSums cases[] = {
      {0, 0, 0}, {2, 0, 2}, {41401800, 35581194, 5820606}, {41401799, 41401797, 2}};
  // Divisors such as 3 and 7 leave quotients that binary cannot hold exactly. The sums stay below
  // 2 to the 26th, so the error of a double is far under one half and rounding to the nearest
  // integer restores them.
  const std::uint32_t divisors[] = {3, 7, 59399, 59400};
  for (const auto& sums : cases) {
    for (const std::uint32_t divisor : divisors) {
      EXPECT_EQ(sumsFromIndices(indicesFromSums(sums, divisor), divisor), sums);
    }
  }
}

TEST(ConcentrationTest, ClosedFormsFromRowAndColumnTotals) {
  Measured measured({"??0?", "?000", "?0??"});
  MissingTotals totals;
  countMissing(measured.context.matrix, 3, 4, totals);
  EXPECT_EQ(totals.perTaxon[1], 3);
  EXPECT_EQ(totals.perTaxon[3], 3);
  EXPECT_EQ(totals.perCharacter[1], 3);
  // Rows 3, 1, 3: 6 + 0 + 6. Columns 3, 1, 1, 2: 6 + 0 + 0 + 2.
  EXPECT_EQ(concentrationSums(totals, 3, 4), (ConcentrationSums{20, 12, 8}));
}

// The observed indices from the census's counts are those measured on the matrix itself.
TEST(ConcentrationTest, TheCensusCountsGiveTheIndicesOfTheMatrixAsRead) {
  const std::vector<std::vector<std::string>> matrices = {
      {"0120", "1100"}, {"?0?0", "1?00"}, {"????", "????", "????"}, {"?-?-", "-A-?", "0??1"}};
  for (const auto& rows : matrices) {
    Measured measured(rows);
    AnalysisContext& context = measured.context;
    takeOriginalCensus(context);
    computeConcentrationIndices(context);
    const ConcentrationIndices measuredIndices = context.concentration;
    // Cleared so that the indices measured above cannot stand in for ones the second computation
    // failed to write.
    context.concentration = ConcentrationIndices{};
    computeObservedConcentration(context);
    EXPECT_EQ(context.concentration.matrixConcentration, measuredIndices.matrixConcentration);
    EXPECT_EQ(context.concentration.taxonConcentration, measuredIndices.taxonConcentration);
    EXPECT_EQ(context.concentration.characterConcentration, measuredIndices.characterConcentration);
  }
}

}  // namespace
}  // namespace qelta
