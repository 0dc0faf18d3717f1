// The picture's input from a run's context: cells sorted into kinds, the recoded map only when
// the recoding changed a cell, and the randomisation outcome carried over.
#include "plot/plot_from_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/plot_fixture.h"
#include "support/case_names.h"
#include "support/context_fixture.h"

namespace qelta {
namespace {

// Checks how the context of a run becomes the input of the picture. One parameterised test sorts
// single symbols with classifyCell; the others build a small context, keep the matrix as read
// apart from the context's own, change the context and compare what plotInputFromRun returns.
// Expected maps are written one letter a cell through cellsFrom: "." is a state, "?" missing, "g"
// a gap, "x" another symbol and "r" a cell the recoding made missing.
struct ClassifyCase {
  const char* name;
  char cell;
  CellKind expected;
};

// GoogleTest finds this overload through the argument's namespace and prints the name in its
// messages instead of the bytes of the struct.
void PrintTo(const ClassifyCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

// The leading colons are needed: inside qelta a plain "testing" means qelta::testing, where the
// fixtures live, and not GoogleTest's namespace.
class ClassifyCellTest : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(ClassifyCellTest, SortsTheCell) {
  MatrixDescription description;
  // Eight states, so '7' is the last of them and '9' is a digit that is no state.
  description.alphabet = "01234567";
  // Two sets stand behind the codes 0x80 and 0x81. The code 0x82 is the first with no set and must
  // come out as OtherSymbol.
  description.cellSets = {CellSet{false, 3}, CellSet{true, 6}};
  EXPECT_EQ(classifyCell(GetParam().cell, description), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cells, ClassifyCellTest,
    ::testing::Values(ClassifyCase{"State", '0', CellKind::State},
                      ClassifyCase{"StateOfTheAlphabet", '7', CellKind::State},
                      ClassifyCase{"Missing", '?', CellKind::Missing},
                      ClassifyCase{"Gap", '-', CellKind::Gap},
                      ClassifyCase{"Polymorphism", static_cast<char>(0x80), CellKind::Polymorphic},
                      ClassifyCase{"Uncertainty", static_cast<char>(0x81), CellKind::Polymorphic},
                      ClassifyCase{"SetCodeBeyondTheSets", static_cast<char>(0x82),
                                   CellKind::OtherSymbol},
                      ClassifyCase{"Letter", 'A', CellKind::OtherSymbol},
                      ClassifyCase{"DigitBeyondTheAlphabet", '9', CellKind::OtherSymbol}),
    testing::CaseName());

TEST(PlotFromRunTest, MapOfTheMatrixAsReadWithNamesAndTitle) {
  auto fixture = testing::ContextFixture::withRows({"01?", "-A1"});
  AnalysisContext& context = fixture->context();
  context.dataFileName = "data.txt";
  // The leading blank must be gone from the picture's title.
  context.description.title = " Two taxa";
  context.description.taxonNames = {"Alpha", "Beta"};
  const CharacterMatrix asRead = context.matrix;
  const PlotInput input = plotInputFromRun(context, asRead);
  EXPECT_EQ(input.dataFileName, "data.txt");
  EXPECT_EQ(input.title, "Two taxa");
  EXPECT_EQ(input.taxonNames, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_EQ(input.taxonCount, 2u);
  EXPECT_EQ(input.characterCount, 3u);
  EXPECT_EQ(input.cellsAsRead, testing::cellsFrom({"..?", "gx."}));
  // The context's matrix still equals the one as read, so no second map is wanted and the vector
  // stays empty.
  EXPECT_TRUE(input.recodedCells.empty());
  EXPECT_FALSE(input.randomisation);
}

TEST(PlotFromRunTest, RecodedMapMarksTheCellsTheRecodingMadeMissing) {
  auto fixture = testing::ContextFixture::withRows({"01?", "021", "001"});
  AnalysisContext& context = fixture->context();
  // Taken before setRows replaces the symbols; a later copy would hide the recoding.
  const CharacterMatrix asRead = context.matrix;
  testing::setRows(context, {"?0?", "?1?", "?0?"});
  const PlotInput input = plotInputFromRun(context, asRead);
  EXPECT_EQ(input.cellsAsRead, testing::cellsFrom({"..?", "...", "..."}));
  // Character 1 went from '0' to '?' and gives "r". Character 2 only changed its state, as '1' to
  // '0' for taxon 1, and stays ".". The last cell of taxon 1 was '?' from the start, so it stays
  // "?".
  EXPECT_EQ(input.recodedCells, testing::cellsFrom({"r.?", "r.r", "r.r"}));
  EXPECT_EQ(input.taxonNames, (std::vector<std::string>{"Taxon 1", "Taxon 2", "Taxon 3"}));
}

TEST(PlotFromRunTest, MarksTheTaxaSafeTaxonomicReductionDeletes) {
  auto fixture = testing::ContextFixture::withRows({"0101", "010?", "1100"});
  AnalysisContext& context = fixture->context();
  // The entry of taxon 1 lists taxon 2 as its equivalent, so taxon 2 is the one marked as deleted.
  context.originalTable = {{1, 0, {{2, 'C', true, false}}}, {2, 0, {}}, {3, 0, {}}};
  const CharacterMatrix asRead = context.matrix;
  EXPECT_EQ(plotInputFromRun(context, asRead).deletedTaxa, (std::vector<bool>{false, true, false}));
  // A taxon the run was told to keep is not marked, though the table is unchanged.
  context.run.keptTaxa = {2};
  EXPECT_EQ(plotInputFromRun(context, asRead).deletedTaxa,
            (std::vector<bool>{false, false, false}));
  // With the tables cut the answer is an empty vector, not one full of false.
  context.equivalenceTablesCut = true;
  EXPECT_TRUE(plotInputFromRun(context, asRead).deletedTaxa.empty());
}

TEST(PlotFromRunTest, CarriesTheRandomisationOutcome) {
  auto fixture = testing::ContextFixture::withRows({"0?", "?1"});
  AnalysisContext& context = fixture->context();
  RandomisationResult result;
  result.replicates = 3;
  result.seed = 99;
  // The three results and their sums differ from each other, so a mix-up of matrix, taxon and
  // character would show below.
  result.matrix = IndexResult{4, 2, 2, true, 2, 3};
  result.taxon = IndexResult{2, 2, 1, true, 1, 3};
  result.character = IndexResult{2, 2, 4, false, 0, 0};
  result.matrixSums = {0, 2, 4};
  result.taxonSums = {0, 2, 2};
  result.characterSums = {0, 0, 2};
  context.randomisation = result;
  const PlotInput input = plotInputFromRun(context, context.matrix);
  // An assertion that ends the test here, since the lines below dereference the optional.
  ASSERT_TRUE(input.randomisation);
  EXPECT_EQ(input.randomisation->replicates, 3u);
  EXPECT_EQ(input.randomisation->seed, 99u);
  // The indices come in the order matrix, taxon, character.
  const auto& matrix = input.randomisation->indices[0];
  EXPECT_EQ(matrix.replicateSums, (std::vector<std::uint64_t>{0, 2, 4}));
  EXPECT_EQ(matrix.observedSum, 4u);
  EXPECT_EQ(matrix.divisor, 2u);
  EXPECT_EQ(matrix.count, 2u);
  EXPECT_TRUE(matrix.hasExpected);
  EXPECT_EQ(matrix.expectedNumerator, 2u);
  EXPECT_EQ(matrix.expectedDenominator, 3u);
  EXPECT_EQ(input.randomisation->indices[1].replicateSums, (std::vector<std::uint64_t>{0, 2, 2}));
  EXPECT_EQ(input.randomisation->indices[2].count, 4u);
  EXPECT_FALSE(input.randomisation->indices[2].hasExpected);
}

TEST(PlotFromRunTest, AsReadMatrixSmallerThanTheCountsLimitsTheMap) {
  auto fixture = testing::ContextFixture::withRows({"01", "10"});
  AnalysisContext& context = fixture->context();
  // One cell against the two by two of the context: the map must take its size from the smaller
  // matrix and not read past it.
  CharacterMatrix smaller;
  ASSERT_TRUE(smaller.resize(1, 1));
  smaller.setSymbol(1, 1, '?');
  const PlotInput input = plotInputFromRun(context, smaller);
  EXPECT_EQ(input.taxonCount, 1u);
  EXPECT_EQ(input.characterCount, 1u);
  EXPECT_EQ(input.cellsAsRead, testing::cellsFrom({"?"}));
}

}  // namespace
}  // namespace qelta
