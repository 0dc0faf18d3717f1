// The dispersion blocks of the report, whole, from matrices counted by the census.
#include "missing/dispersion.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "matrix/analysis_context.h"
#include "missing/census.h"
#include "support/context_fixture.h"

namespace qelta {
namespace {

// Compares the dispersion blocks, character by character, with the text expected for small and
// limiting matrices. The fixture's fill builds the matrix, takes the original census and opens the
// report in memory, in that order, because the blocks are written from census counts and not from
// the cells. Tests of the uninformative block then change cells if they need to, run the recoded
// census and call the report themselves. Expected strings are the report's whole contents, so
// stray or lacking lines fail too.
class DispersionTest : public ::testing::Test {
 protected:
  // A matrix of `taxa` x `characters` holding "0", with "?" at the given (taxon, character)
  // cells; the original census is taken and the report opened.
  void fill(int taxa, int characters, const std::vector<std::pair<int, int>>& missing) {
    // The counts in use are set along with the size of the store, since the two are held apart in
    // the context.
    context.taxonCount = static_cast<std::uint16_t>(taxa);
    context.characterCount = static_cast<std::uint16_t>(characters);
    context.matrix.resize(taxa, characters);
    for (int i = 1; i <= taxa; ++i) {
      for (int j = 1; j <= characters; ++j) context.matrix.setSymbol(i, j, '0');
    }
    // Comes after the "0"s, which would otherwise overwrite the "?" cells. Pairs are (taxon,
    // character), both from 1.
    for (const auto& [taxon, character] : missing) {
      context.matrix.setSymbol(taxon, character, kMissing);
    }
    takeOriginalCensus(context);
    // The table test calls fill several times on one context and compares full contents, so each
    // opening has to begin an empty report.
    context.reportFile.openInMemory();
  }

  std::string missingDispersion() {
    reportMissingDispersion(context);
    return context.reportFile.contents();
  }

  testing::ContextFixture fixture;
  AnalysisContext& context = fixture.context();
};

// Both character bounds are included: 12 taxa from 1 to 45 give 12 x 45 = 540 cells.
std::vector<std::pair<int, int>> wholeColumns(int taxa, int fromCharacter, int toCharacter) {
  std::vector<std::pair<int, int>> cells;
  for (int j = fromCharacter; j <= toCharacter; ++j) {
    for (int i = 1; i <= taxa; ++i) cells.emplace_back(i, j);
  }
  return cells;
}

TEST_F(DispersionTest, FourTaxaTenCharacters) {
  // Three "?" in 40 cells are 7.5%. The comparisons are 6 pairs x 10 characters = 60. Character 2,
  // missing in two taxa, spoils every pair but the one between the other two, 5 in all; character
  // 5 spoils 3. That makes 8 of 60, or 13.333%.
  fill(4, 10, {{1, 2}, {2, 2}, {3, 5}});
  EXPECT_EQ(missingDispersion(),
            "\r\n"
            "Dispersion of Missing entries across Characters\r\n"
            "\r\n"
            "None   8 characters\r\n"
            " 1     1 character\r\n"
            " 2     1 character\r\n"
            "\r\n"
            "3 missing entries ( 7.500%)\r\n"
            "Averages\r\n"
            "     0.750 per taxon\r\n"
            "     0.300 per character\r\n"
            "Uninformative between-taxon pairwise comparisons = 8 (13.333%)\r\n"
            "\r\n");
}

struct BlockCase {
  const char* name;
  int taxa;
  int characters;
  std::vector<std::pair<int, int>> missing;
  const char* expected;
};

TEST_F(DispersionTest, CountLinesPercentagesAndAverages) {
  // The spacing is part of the check. The number of characters ends in the eighth column after
  // "None" and after a k alike; percentages are padded to six places and averages to six after
  // four blanks, which 100.000 and 600.000 overrun without being cut. "character" takes its
  // singular for 1, while "missing entries" stays plural. In the case with several k, 45 + 45 + 9
  // + 9 = 108 of 45 x 6 = 270 comparisons are uninformative, or 40%; values of k that no character
  // has get no line.
  const BlockCase cases[] = {
      {"one character without missing entries",
       2,
       2,
       {{1, 2}},
       "\r\n"
       "Dispersion of Missing entries across Characters\r\n"
       "\r\n"
       "None   1 character\r\n"
       " 1     1 character\r\n"
       "\r\n"
       "1 missing entries (25.000%)\r\n"
       "Averages\r\n"
       "     0.500 per taxon\r\n"
       "     0.500 per character\r\n"
       "Uninformative between-taxon pairwise comparisons = 1 (50.000%)\r\n"
       "\r\n"},
      {"150 characters without missing entries",
       2,
       151,
       {{1, 151}},
       "\r\n"
       "Dispersion of Missing entries across Characters\r\n"
       "\r\n"
       "None 150 characters\r\n"
       " 1     1 character\r\n"
       "\r\n"
       "1 missing entries ( 0.331%)\r\n"
       "Averages\r\n"
       "     0.500 per taxon\r\n"
       "     0.007 per character\r\n"
       "Uninformative between-taxon pairwise comparisons = 1 ( 0.662%)\r\n"
       "\r\n"},
      {"every cell missing: no None line, a two-digit k, 100 percent in full", 12, 45,
       wholeColumns(12, 1, 45),
       "\r\n"
       "Dispersion of Missing entries across Characters\r\n"
       "\r\n"
       "12    45 characters\r\n"
       "\r\n"
       "540 missing entries (100.000%)\r\n"
       "Averages\r\n"
       "    45.000 per taxon\r\n"
       "    12.000 per character\r\n"
       "Uninformative between-taxon pairwise comparisons = 2970 (100.000%)\r\n"
       "\r\n"},
      {"several counts of k in ascending order",
       10,
       6,
       {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}, {7, 6}, {8, 6}, {9, 6},  {10, 6}, {1, 1},
        {2, 1}, {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 1}, {8, 1}, {9, 1}, {10, 3}, {10, 4}},
       "\r\n"
       "Dispersion of Missing entries across Characters\r\n"
       "\r\n"
       "None   2 characters\r\n"
       " 1     2 characters\r\n"
       " 9     1 character\r\n"
       "10     1 character\r\n"
       "\r\n"
       "21 missing entries (35.000%)\r\n"
       "Averages\r\n"
       "     2.100 per taxon\r\n"
       "     3.500 per character\r\n"
       "Uninformative between-taxon pairwise comparisons = 108 (40.000%)\r\n"
       "\r\n"},
      {"the limits of the store", 99, 600, wholeColumns(99, 1, 600),
       "\r\n"
       "Dispersion of Missing entries across Characters\r\n"
       "\r\n"
       "99   600 characters\r\n"
       "\r\n"
       "59400 missing entries (100.000%)\r\n"
       "Averages\r\n"
       "    600.000 per taxon\r\n"
       "    99.000 per character\r\n"
       "Uninformative between-taxon pairwise comparisons = 2910600 (100.000%)\r\n"
       "\r\n"},
      {"a single taxon has no comparisons to take a percentage of",
       1,
       4,
       {{1, 2}, {1, 3}},
       "\r\n"
       "Dispersion of Missing entries across Characters\r\n"
       "\r\n"
       "None   2 characters\r\n"
       " 1     2 characters\r\n"
       "\r\n"
       "2 missing entries (50.000%)\r\n"
       "Averages\r\n"
       "     2.000 per taxon\r\n"
       "     0.500 per character\r\n"
       "Uninformative between-taxon pairwise comparisons = 0 ( 0.000%)\r\n"
       "\r\n"},
  };
  // One fixture serves the whole table, so a matrix also follows smaller and larger ones, the
  // single taxon coming right after 99 x 600.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fill(c.taxa, c.characters, c.missing);
    EXPECT_EQ(missingDispersion(), c.expected);
  }
}

TEST_F(DispersionTest, MatrixWithoutMissingEntriesIsThreeLines) {
  // An empty list leaves nothing but "0"s, and a short notice replaces the headings, averages and
  // comparisons.
  fill(3, 5, {});
  EXPECT_EQ(missingDispersion(),
            "\r\n"
            "\r\n"
            " Matrix contains no Missing entries\r\n");
}

// The comparisons are counted by the original census only; the block takes them from there.
TEST_F(DispersionTest, UninformativeBlockOfTheRecodedMatrix) {
  fill(4, 10, {{1, 2}, {2, 2}, {3, 5}});
  // Character 10 becomes missing in each taxon, adding 4 to the 3 original "?" and all 6 of its
  // pairs to the 8 uninformative ones: 7 of 40 cells and 14 of 60 comparisons.
  for (int i = 1; i <= 4; ++i) context.matrix.setSymbol(i, 10, kMissing);
  // Has to follow the changes to the matrix, because the report reads counts and would otherwise
  // miss them. The 60 behind the percentage still comes from the original census taken in fill.
  takeRecodedCensus(context);
  reportUninformativeDispersion(context);
  EXPECT_EQ(context.reportFile.contents(),
            "\r\n"
            "Dispersion of Uninformative entries across Characters\r\n"
            "\r\n"
            "None   7 characters\r\n"
            " 1     1 character\r\n"
            " 2     1 character\r\n"
            " 4     1 character\r\n"
            "\r\n"
            "7 uninformative entries (17.500%)\r\n"
            "Averages\r\n"
            "     1.750 per taxon\r\n"
            "     0.700 per character\r\n"
            "Uninformative between-taxon pairwise comparisons = 14 (23.333%)\r\n"
            "\r\n");
}

TEST_F(DispersionTest, UninformativeBlockIsAlwaysWrittenInFull) {
  // With no "?" at all this block still prints its zeros, unlike the missing-entries block, which
  // shrinks to a notice.
  fill(3, 5, {});
  takeRecodedCensus(context);
  reportUninformativeDispersion(context);
  EXPECT_EQ(context.reportFile.contents(),
            "\r\n"
            "Dispersion of Uninformative entries across Characters\r\n"
            "\r\n"
            "None   5 characters\r\n"
            "\r\n"
            "0 uninformative entries ( 0.000%)\r\n"
            "Averages\r\n"
            "     0.000 per taxon\r\n"
            "     0.000 per character\r\n"
            "Uninformative between-taxon pairwise comparisons = 0 ( 0.000%)\r\n"
            "\r\n");
}

}  // namespace
}  // namespace qelta
