// The matrix listing: labels, taxon numbers, lines of 75 symbols, the rule and the type row.
#include "matrix/listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "matrix/analysis_context.h"
#include "support/context_fixture.h"

namespace qelta {
namespace {

// Fills a matrix from strings, lists it into a report held in memory, and compares the text. A
// test calls fill and then list; opening the report again empties it, so each comparison sees one
// listing. The first listing is headed as the original matrix and clears originalListingPending,
// and later ones are headed as modified. A test that wants the original heading again must set
// that flag back.
class ListingTest : public ::testing::Test {
 protected:
  // Rows of symbols, one string per taxon; types as 'O' (ordered), 'U' (unordered) or '-'
  // (never set).
  void fill(const std::vector<std::string>& rows, const std::string& types) {
    testing::setRows(context, rows);
    testing::setTypes(context, types);
    context.reportFile.openInMemory();
  }

  std::string list() {
    listMatrix(context);
    return context.reportFile.contents();
  }

  // The fixture must be declared before the reference, which is initialised from it.
  testing::ContextFixture fixture;
  AnalysisContext& context = fixture.context();
};

TEST_F(ListingTest, TenCharactersOnOneLinePerTaxon) {
  // Characters 5 and 6 have no type and are listed as U. The rule is as long as a row: five
  // columns of label and ten symbols make 15 dashes.
  fill({"0123450123", "??????????", "5-A?012345"}, "OUUO--UOOU");
  EXPECT_EQ(list(),
            "\r\n"
            "Original Matrix\r\n"
            "\r\n"
            "  1. 0123450123\r\n"
            "  2. ??????????\r\n"
            "  3. 5-A?012345\r\n"
            "---------------\r\n"
            "Type:OUUOUUUOOU\r\n");
  EXPECT_FALSE(context.originalListingPending);
}

TEST_F(ListingTest, LaterListingIsTheModifiedMatrix) {
  fill({"01", "1?"}, "--");
  EXPECT_EQ(list(),
            "\r\n"
            "Original Matrix\r\n"
            "\r\n"
            "  1. 01\r\n"
            "  2. 1?\r\n"
            "-------\r\n"
            "Type:UU\r\n");
  // Taxon 2, character 1: the changed symbol proves that the second listing reads the store
  // afresh.
  context.matrix.setSymbol(2, 1, '?');
  // Without a new report, list would return the first listing in front of the second.
  context.reportFile.openInMemory();
  EXPECT_EQ(list(),
            "\r\n"
            "Modified Character Matrix\r\n"
            "\r\n"
            "  1. 01\r\n"
            "  2. ??\r\n"
            "-------\r\n"
            "Type:UU\r\n");
}

TEST_F(ListingTest, TaxaNineAndTenAlignTheirNumbers) {
  // Numbers are set to the right in three columns, so 9 gets two blanks before it and 10 gets one,
  // and the symbols stay in line.
  fill({"01", "10", "02", "20", "03", "30", "04", "40", "05", "50"}, "UO");
  EXPECT_EQ(list(),
            "\r\n"
            "Original Matrix\r\n"
            "\r\n"
            "  1. 01\r\n"
            "  2. 10\r\n"
            "  3. 02\r\n"
            "  4. 20\r\n"
            "  5. 03\r\n"
            "  6. 30\r\n"
            "  7. 04\r\n"
            "  8. 40\r\n"
            "  9. 05\r\n"
            " 10. 50\r\n"
            "-------\r\n"
            "Type:UO\r\n");
}

TEST_F(ListingTest, SeventyFiveCharactersEndEachBlockWithABlankLine) {
  // A break follows symbol 75 even when it is the last, which leaves a line of five blanks under
  // each taxon and an empty "Type:" at the end. The rule reaches its full 80 columns here, 5 and
  // 75.
  fill({"0123456789?0123456789?0123456789?0123456789?0123456789?0123456789?012345678",
        "5432?105432?105432?105432?105432?105432?105432?105432?105432?105432?105432?"},
       "OUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUO");
  EXPECT_EQ(list(),
            "\r\n"
            "Original Matrix\r\n"
            "\r\n"
            "  1. 0123456789?0123456789?0123456789?0123456789?0123456789?0123456789?012345678\r\n"
            "     \r\n"
            "  2. 5432?105432?105432?105432?105432?105432?105432?105432?105432?105432?105432?\r\n"
            "     \r\n"
            "--------------------------------------------------------------------------------\r\n"
            "Type:OUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUO\r\n"
            "Type:\r\n");
}

TEST_F(ListingTest, SeventySixCharactersWrapTheLastSymbol) {
  // One symbol more fills the line that would be blank at 75. The rule stays at 80 columns.
  fill({"0123456789?0123456789?0123456789?0123456789?0123456789?0123456789?0123456789"},
       "OUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOO");
  EXPECT_EQ(list(),
            "\r\n"
            "Original Matrix\r\n"
            "\r\n"
            "  1. 0123456789?0123456789?0123456789?0123456789?0123456789?0123456789?012345678\r\n"
            "     9\r\n"
            "--------------------------------------------------------------------------------\r\n"
            "Type:OUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUOUO\r\n"
            "Type:O\r\n");
}

TEST_F(ListingTest, HundredFiftyCharactersTakeTwoFullLines) {
  // Twice 75 again ends on a break, so the blank line and the empty "Type:" come back.
  fill({"0123456789?0123456789?0123456789?0123456789?0123456789?0123456789?012345678"
        "5432?105432?105432?105432?105432?105432?105432?105432?105432?105432?105432?"},
       std::string(75, 'U') + std::string(75, 'O'));
  EXPECT_EQ(list(),
            "\r\n"
            "Original Matrix\r\n"
            "\r\n"
            "  1. 0123456789?0123456789?0123456789?0123456789?0123456789?0123456789?012345678\r\n"
            "     5432?105432?105432?105432?105432?105432?105432?105432?105432?105432?105432?\r\n"
            "     \r\n"
            "--------------------------------------------------------------------------------\r\n"
            "Type:UUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUUU\r\n"
            "Type:OOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOOO\r\n"
            "Type:\r\n");
}

// Six lines of 75 and a seventh of the remaining 150: no break after symbol 525.
TEST_F(ListingTest, SixHundredCharactersPutTheLastHundredFiftyOnOneLine) {
  std::string first;
  std::string second;
  std::string types;
  // The patterns repeat every 6 and 28 symbols and the types every 3, so a lost or doubled symbol
  // shifts what follows it.
  for (int j = 0; j < 600; ++j) {
    first += static_cast<char>('0' + j % 6);
    second += (j % 7 == 0) ? '?' : static_cast<char>('5' - j % 4);
    types += (j % 3 == 0) ? 'O' : 'U';
  }
  fill({first, second}, types);

  // The first line gets the taxon number and the others the indent. Six pieces of 75 reach symbol
  // 450, and the last takes 150 in one go. No blank line follows, unlike after 75 or 150
  // characters.
  const auto block = [](const std::string& start, const std::string& line,
                        const std::string& cells) {
    return start + cells.substr(0, 75) + "\r\n" + line + cells.substr(75, 75) + "\r\n" + line +
           cells.substr(150, 75) + "\r\n" + line + cells.substr(225, 75) + "\r\n" + line +
           cells.substr(300, 75) + "\r\n" + line + cells.substr(375, 75) + "\r\n" + line +
           cells.substr(450, 150) + "\r\n";
  };
  // The type row is cut by the same rule as the symbols, but repeats its label on every line.
  const std::string expected = "\r\nOriginal Matrix\r\n\r\n" + block("  1. ", "     ", first) +
                               block("  2. ", "     ", second) + std::string(80, '-') + "\r\n" +
                               block("Type:", "Type:", types);
  EXPECT_EQ(list(), expected);
}

// Past 600 symbols a line breaks after symbol 600 and every 75th from there, but only before a
// symbol that follows: each row's lines, given by their lengths.
struct LongRowCase {
  int characters;
  // The lengths must add up to the number of characters, which the loop below checks.
  std::vector<std::size_t> lineLengths;
};

TEST_F(ListingTest, RowsPastSixHundredBreakAfterEverySeventyFifthSymbolFromThere) {
  // Six times 75 and 150 make the 600 symbols that every case starts with.
  const std::vector<std::size_t> firstSeven = {75, 75, 75, 75, 75, 75, 150};
  const auto with = [&](std::vector<std::size_t> more) {
    std::vector<std::size_t> lengths = firstSeven;
    lengths.insert(lengths.end(), more.begin(), more.end());
    return lengths;
  };
  // At 675 the last line is full, yet no empty line follows; the break after that symbol appears
  // only at 676, where one more symbol needs it.
  const LongRowCase cases[] = {
      {601, with({1})},
      {674, with({74})},
      {675, with({75})},
      {676, with({75, 1})},
      {751, with({75, 75, 1})},
      {900, with({75, 75, 75, 75})},
      {1000, with({75, 75, 75, 75, 75, 25})},
  };
  for (const LongRowCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.characters) + " characters");
    std::string cells;
    std::string types;
    for (int j = 0; j < c.characters; ++j) {
      // The operators work from left to right, so the digits run 0 to 5 and then 0 again. A cycle
      // of 7 does not divide 75, so neighbouring lines start with different digits and a misplaced
      // break shows.
      cells += static_cast<char>('0' + j % 7 % 6);
      types += (j % 5 == 0) ? 'O' : 'U';
    }
    context.reportFile.openInMemory();
    // The listing of the case before has cleared the flag, and without this the heading would
    // change from the second case on.
    context.originalListingPending = true;
    fill({cells, cells}, types);
    const auto block = [&](const std::string& start, const std::string& line,
                           const std::string& row) {
      std::string text;
      std::size_t at = 0;
      for (const std::size_t length : c.lineLengths) {
        text += (at == 0 ? start : line) + row.substr(at, length) + "\r\n";
        at += length;
      }
      EXPECT_EQ(at, row.size());
      return text;
    };
    EXPECT_EQ(list(), "\r\nOriginal Matrix\r\n\r\n" + block("  1. ", "     ", cells) +
                          block("  2. ", "     ", cells) + std::string(80, '-') + "\r\n" +
                          block("Type:", "Type:", types));
  }
}

// From taxon 100 on the number fills its three columns, and from 1000 on it is written in full.
TEST_F(ListingTest, TaxonNumbersFromHundredOnAreWrittenInFull) {
  std::vector<std::string> rows(1001, "0");
  // Index 98 is taxon 99, so the marked rows are taxa 99, 100 and 1001, which ties each symbol to
  // its number in the listing.
  rows[98] = "1";
  rows[99] = "?";
  rows[1000] = "2";
  fill(rows, "U");
  const std::string listing = list();
  EXPECT_NE(listing.find("\r\n 98. 0\r\n 99. 1\r\n100. ?\r\n101. 0\r\n"), std::string::npos);
  // A number of four digits moves its symbols one column to the right, but the rule keeps its six
  // dashes, five for the label and one symbol.
  EXPECT_NE(listing.find("\r\n999. 0\r\n1000. 0\r\n1001. 2\r\n------\r\nType:U\r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace qelta
