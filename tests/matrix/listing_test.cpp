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

  testing::ContextFixture fixture;
  AnalysisContext& context = fixture.context();
};

TEST_F(ListingTest, TenCharactersOnOneLinePerTaxon) {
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
  context.matrix.setSymbol(2, 1, '?');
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
  for (int j = 0; j < 600; ++j) {
    first += static_cast<char>('0' + j % 6);
    second += (j % 7 == 0) ? '?' : static_cast<char>('5' - j % 4);
    types += (j % 3 == 0) ? 'O' : 'U';
  }
  fill({first, second}, types);

  const auto block = [](const std::string& start, const std::string& line,
                        const std::string& cells) {
    return start + cells.substr(0, 75) + "\r\n" + line + cells.substr(75, 75) + "\r\n" + line +
           cells.substr(150, 75) + "\r\n" + line + cells.substr(225, 75) + "\r\n" + line +
           cells.substr(300, 75) + "\r\n" + line + cells.substr(375, 75) + "\r\n" + line +
           cells.substr(450, 150) + "\r\n";
  };
  const std::string expected = "\r\nOriginal Matrix\r\n\r\n" + block("  1. ", "     ", first) +
                               block("  2. ", "     ", second) + std::string(80, '-') + "\r\n" +
                               block("Type:", "Type:", types);
  EXPECT_EQ(list(), expected);
}

}  // namespace
}  // namespace qelta
