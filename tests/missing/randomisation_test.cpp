// The randomisation test: the random matrices, the exact p-values at the edges, the report
// block and the console on both faces.
#include "missing/randomisation.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "matrix/analysis_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace qelta {
namespace {

constexpr std::uint64_t kSeed = 12345;

struct Tested {
  testing::ScriptedConsole console;
  testing::FixedClock clock;
  std::unique_ptr<AnalysisContext> context = std::make_unique<AnalysisContext>(console, clock);

  // The matrix as read, its census total and its observed indices, as the run leaves them.
  explicit Tested(const std::vector<std::string>& rows) {
    AnalysisContext& c = *context;
    c.taxonCount = static_cast<std::uint16_t>(rows.size());
    c.characterCount = static_cast<std::uint16_t>(rows.front().size());
    c.matrix.resize(c.taxonCount, c.characterCount);
    for (std::size_t i = 0; i < rows.size(); ++i) {
      for (std::size_t j = 0; j < rows[i].size(); ++j) {
        c.matrix.setSymbol(static_cast<int>(i + 1), static_cast<int>(j + 1), rows[i][j]);
        if (rows[i][j] == kMissing) ++c.originalCensus.totalMissing;
      }
    }
    for (int j = 1; j <= c.characterCount; ++j) c.matrix.setType(j, CharacterType::Unordered);
    computeConcentrationIndices(c);
    c.reportFile.openInMemory();
  }

  std::string run() {
    runRandomisationTest(*context);
    return context->reportFile.contents();
  }
};

std::vector<std::string> rowsOf(int taxa, int characters, char symbol) {
  return std::vector<std::string>(static_cast<std::size_t>(taxa),
                                  std::string(static_cast<std::size_t>(characters), symbol));
}

// The random matrix built straight from the rule, one cell set at a time.
std::set<std::pair<std::uint32_t, std::uint32_t>> drawnCells(std::uint32_t taxa,
                                                             std::uint32_t characters,
                                                             std::uint32_t count,
                                                             std::uint64_t seed) {
  RandomGenerator random(seed);
  std::set<std::pair<std::uint32_t, std::uint32_t>> cells;
  while (cells.size() < count) {
    const std::uint32_t i = 1 + random.below(taxa);
    const std::uint32_t j = 1 + random.below(characters);
    cells.insert({i, j});
  }
  return cells;
}

struct BuildCase {
  int taxa;
  int characters;
  std::uint32_t missing;
  bool scattersMissing;
};

TEST(RandomisationTest, RandomMatrixHoldsExactlyTheMissingCountInBothWays) {
  const BuildCase cases[] = {
      {4, 10, 3, true},   {4, 10, 20, true},  // 2T = n x m: "?" still scattered
      {4, 10, 21, false}, {4, 10, 39, false},     {4, 10, 40, false},      {4, 10, 0, true},
      {1, 1, 1, false},   {99, 600, 29700, true}, {99, 600, 58806, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.taxa) + " x " + std::to_string(c.characters) + ", " +
                 std::to_string(c.missing) + " missing");
    Tested tested(rowsOf(c.taxa, c.characters, '0'));
    CharacterMatrix& matrix = tested.context->matrix;

    RandomGenerator random(kSeed);
    MissingTotals totals;
    buildRandomMatrix(matrix, c.taxa, c.characters, c.missing, random, totals);

    const auto cells = static_cast<std::uint32_t>(c.taxa * c.characters);
    const auto drawn =
        drawnCells(static_cast<std::uint32_t>(c.taxa), static_cast<std::uint32_t>(c.characters),
                   c.scattersMissing ? c.missing : cells - c.missing, kSeed);
    std::uint32_t missing = 0;
    bool sameAsDrawn = true;
    for (int i = 1; i <= c.taxa; ++i) {
      for (int j = 1; j <= c.characters; ++j) {
        const char symbol = matrix.symbol(i, j);
        ASSERT_TRUE(symbol == kMissing || symbol == '1') << i << "," << j;
        if (symbol == kMissing) ++missing;
        const bool isDrawn = drawn.count({i, j}) == 1;
        if (isDrawn != ((symbol == kMissing) == c.scattersMissing)) sameAsDrawn = false;
      }
    }
    EXPECT_EQ(missing, c.missing);
    EXPECT_TRUE(sameAsDrawn);

    MissingTotals counted;
    countMissing(matrix, c.taxa, c.characters, counted);
    EXPECT_EQ(totals.perTaxon, counted.perTaxon);
    EXPECT_EQ(totals.perCharacter, counted.perCharacter);
    EXPECT_EQ(matrix.type(1), CharacterType::Unordered);
  }
}

TEST(RandomisationTest, ExampleResultLine) {
  ReportFile report;
  report.openInMemory();
  writeConcentrationLine(report, "Matrix Concentration", 5, 2, 37, 5, 4);
  EXPECT_EQ(report.contents(), "Matrix Concentration = 2.5000 (p = 0.037, expected = 1.2500)\r\n");
}

TEST(RandomisationTest, EveryCellMissingReportsWholeBlock) {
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

TEST(RandomisationTest, AnIndexNoReplicateReachesHasTheSmallestPValue) {
  // The observed values are the context's, whatever the matrix holds by now; these lie above
  // anything three "?" in a 4 x 10 matrix can give.
  Tested tested({"0?00000000", "0?00000000", "0000?00000", "0000000000"});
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
  rows[2] = rows[7] = std::string(20, kMissing);
  const std::vector<int> p = pValues(Tested(rows).run());
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0], 1);
  EXPECT_EQ(p[1], 1);
  // Two "?" in every column is fewer column mates than chance gives.
  EXPECT_GT(p[2], 900);
}

TEST(RandomisationTest, MissingEntriesPlacedAtRandomAreNotExtreme) {
  std::vector<std::string> rows = rowsOf(20, 30, '0');
  RandomGenerator placer(2024);
  for (int placed = 0; placed < 150;) {
    char& cell = rows[placer.below(20)][placer.below(30)];
    if (cell == kMissing) continue;
    cell = kMissing;
    ++placed;
  }
  const std::vector<int> p = pValues(Tested(rows).run());
  ASSERT_EQ(p.size(), 3u);
  for (const int value : p) {
    EXPECT_GT(value, 10);
    EXPECT_LT(value, 990);
  }
}

TEST(RandomisationTest, LeavesTheLastRandomMatrixAndItsIndices) {
  Tested tested({"0?00000000", "0?00000000", "0000?00000", "0000000000"});
  AnalysisContext& context = *tested.context;
  tested.run();
  const ConcentrationIndices last = context.concentration;
  computeConcentrationIndices(context);
  EXPECT_EQ(last.matrixConcentration, context.concentration.matrixConcentration);
  EXPECT_EQ(last.taxonConcentration, context.concentration.taxonConcentration);
  EXPECT_EQ(last.characterConcentration, context.concentration.characterConcentration);
  MissingTotals totals;
  countMissing(context.matrix, 4, 10, totals);
  std::uint32_t missing = 0;
  for (int i = 1; i <= 4; ++i) missing += totals.perTaxon[static_cast<std::size_t>(i)];
  EXPECT_EQ(missing, 3u);
  EXPECT_EQ(context.matrix.type(10), CharacterType::Unordered);
}

TEST(RandomisationTest, TerminalShowsEveryReplicateInTheCounterArea) {
  Tested tested({"0?", "?0"});
  tested.console.setRedrawsInPlace(true);
  tested.run();
  std::string expected = "[prompt]Testing by randomisation \n";
  for (int r = 1; r <= kReplicates; ++r) expected += "[counter]" + std::to_string(r);
  EXPECT_EQ(tested.console.transcript(), expected);
}

TEST(RandomisationTest, PlainConsoleShowsOneLineOfMilestones) {
  Tested tested({"0?", "?0"});
  tested.run();
  EXPECT_EQ(tested.console.transcript(),
            "[prompt]Testing by randomisation \n"
            "[counter]100 200 300 400 500 600 700 800 900 999");
}

}  // namespace
}  // namespace qelta
