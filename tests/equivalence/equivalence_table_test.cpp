// The equivalence table and key as whole report blocks.
#include "equivalence/equivalence_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equivalence/matrix_fixture.h"

namespace qelta {
namespace {

using testing::MatrixFixture;

// Line ends are spelled out as "\r\n" because the tests compare the report byte for byte,
// including the blank line in front.
constexpr const char* kHeading =
    "\r\n"
    "==============================================================\r\n"
    "Taxonomic Equivalence and Scope for Safe Taxonomic Reduction\r\n"
    "==============================================================\r\n"
    "Index  ? % (n)  :      Equivalents\r\n"
    "--------------------------------------------------------------\r\n";
constexpr const char* kClosing =
    "==============================================================\r\n"
    "\r\n";

// The row lines of a table: what stands between its heading and its closing lines.
std::string rowsOf(const std::string& table) {
  const std::string heading = kHeading;
  const std::string closing = kClosing;
  // The size check comes first so that heading and closing cannot overlap and the subtraction in
  // the last condition cannot wrap below zero.
  if (table.size() < heading.size() + closing.size() || table.find(heading) != 0 ||
      table.rfind(closing) != table.size() - closing.size()) {
    // ADD_FAILURE records the failure without returning, so it can be used in a function that
    // returns a value. The caller then carries on with the whole table, which shows up in its own
    // comparison.
    ADD_FAILURE() << "not a whole table:\n" << table;
    return table;
  }
  return table.substr(heading.size(), table.size() - heading.size() - closing.size());
}

// The table of the context's matrix, with row counts from `rowCensus`, written to its report.
void writeTable(AnalysisContext& context, const MissingCensus& rowCensus) {
  writeEquivalenceTable(context.reportFile, tabulateEquivalents(context, rowCensus),
                        context.characterCount);
}

// Each pair of these taxa is class A with a "*", so an item is just its number and "A*", and the
// line breaks depend on the number of items alone.
std::vector<std::string> identicalTaxa(int count) {
  return std::vector<std::string>(static_cast<std::size_t>(count), "01101");
}

TEST(EquivalenceTableTest, SixTaxaAsRead) {
  // No two of these six taxa conflict, so each row lists the other five in ascending order. Taxon
  // 4 loses its "*" in row 2 because taxon 1 is known where taxon 2 holds "?", while the fully
  // known index of row 1 keeps it.
  MatrixFixture fixture({"01101", "01?01", "01101", "?????", "01?01", "0?101"});
  writeTable(fixture.context(), fixture.context().originalCensus);
  EXPECT_EQ(fixture.report(), std::string(kHeading) +
                                  " 1   0.00% (0)  : 2C* 3A* 4C*! 5C* 6C* \r\n"
                                  " 2  20.00% (1)  : 1E 3E 4C! 5B 6D \r\n"
                                  " 3   0.00% (0)  : 1A* 2C* 4C*! 5C* 6C* \r\n"
                                  " 4 100.00% (5)  : 1E 2E 3E 5E 6E \r\n"
                                  " 5  20.00% (1)  : 1E 2B 3E 4C! 6D \r\n"
                                  " 6  20.00% (1)  : 1E 2D 3E 4C! 5D \r\n" +
                                  kClosing);
}

TEST(EquivalenceTableTest, RowCensusGivesTheCountsAndTheMatrixTheItems) {
  // The recoding turned taxon 2 all "?"; the second table counts from the recoded census.
  // Taxon 3 shares no known state with the pairs of taxon 2 and holds other states than their
  // index taxon, so no "*".
  MatrixFixture fixture({"01101", "0?1?1", "10010"});
  fixture.recode({"01101", "?????", "10010"});
  writeTable(fixture.context(), fixture.context().recodedCensus);
  EXPECT_EQ(rowsOf(fixture.report()),
            " 1   0.00% (0)  : 2C! \r\n"
            " 2 100.00% (5)  : 1E 3E \r\n"
            " 3   0.00% (0)  : 2C! \r\n");
}

TEST(EquivalenceTableTest, BothMarksStandStarFirst) {
  // Two taxa without data: B both ways, from the same node since there is no third taxon.
  MatrixFixture fixture({"?????", "?????"});
  writeTable(fixture.context(), fixture.context().originalCensus);
  EXPECT_EQ(rowsOf(fixture.report()),
            " 1 100.00% (5)  : 2B*! \r\n"
            " 2 100.00% (5)  : 1B*! \r\n");
}

// The missing count is put into a census by hand and need not match the matrix, whose taxa hold no
// "?" at all.
struct PrefixCase {
  int characters;
  int taxon;
  std::uint16_t missing;
  const char* row;
};

TEST(EquivalenceTableTest, RowPrefixes) {
  // The padding after "(n)" depends on the number of characters, not on n. Below 100 characters
  // the bracket fills four places, so 7 would give "(7)  :"; from 100 on it fills five, as in "(7)
  // :" for 7 of 120. The share has two decimals: 7 / 120 is 5.83%.
  const PrefixCase cases[] = {
      {5, 1, 0, " 1   0.00% (0)  : None\r\n"},     {50, 1, 12, " 1  24.00% (12) : None\r\n"},
      {99, 1, 99, " 1 100.00% (99) : None\r\n"},   {120, 1, 7, " 1   5.83% (7)   : None\r\n"},
      {120, 1, 45, " 1  37.50% (45)  : None\r\n"}, {600, 1, 100, " 1  16.67% (100) : None\r\n"},
      {8, 1, 1, " 1  12.50% (1)  : None\r\n"},  // 12.5 exactly: no rounding to even
      {3, 1, 2, " 1  66.67% (2)  : None\r\n"},     {3, 10, 0, "10   0.00% (0)  : None\r\n"},
      {100, 1, 3, " 1   3.00% (3)   : None\r\n"},  // the first m with the wider prefix
  };
  for (const PrefixCase& test : cases) {
    SCOPED_TRACE(test.row);
    // Taxa that all conflict with each other, so every row is "None"; the row of `taxon` is
    // the last.
    std::vector<std::string> taxa;
    for (int t = 0; t < test.taxon; ++t) {
      taxa.push_back(
          std::string(static_cast<std::size_t>(test.characters), static_cast<char>('0' + t % 6)));
      // The fill digit repeats after six taxa, so taxa 1 and 7 would otherwise be equal. A letter
      // of its own in the first character makes each taxon conflict with the others.
      taxa.back()[0] = static_cast<char>('A' + t);
    }
    MatrixFixture fixture(taxa);
    MissingCensus census;
    // Only the slot of the taxon under test is filled in. Slots are numbered from 1, so the census
    // must be sized for that taxon before the write below.
    census.reset(test.taxon, test.characters);
    census.missingPerTaxon[static_cast<std::size_t>(test.taxon)] = test.missing;
    writeTable(fixture.context(), census);
    const std::string rows = rowsOf(fixture.report());
    // The last row ends in "\r\n" at size - 2, so searching back from size - 3 skips that one and
    // finds the end of the row before. With a single row there is none, and the text is taken from
    // its start.
    const std::size_t previousEnd = rows.rfind("\r\n", rows.size() - 3);
    EXPECT_EQ(rows.substr(previousEnd == std::string::npos ? 0 : previousEnd + 2), test.row);
  }
}

TEST(EquivalenceTableTest, FifteenIdenticalTaxa) {
  MatrixFixture fixture(identicalTaxa(15));
  writeTable(fixture.context(), fixture.context().originalCensus);
  const std::string rows = rowsOf(fixture.report());
  EXPECT_EQ(rows.substr(0, rows.find(" 2 ")),
            " 1   0.00% (0)  : 2A* 3A* 4A* 5A* 6A* 7A* 8A* 9A* 10A* 11A* 12A* \r\n"
            "                  13A* 14A* 15A* \r\n");
  EXPECT_NE(rows.find("10   0.00% (0)  : 1A* 2A* "), std::string::npos);
}

struct WrapCase {
  int taxa;
  const char* firstRow;
};

TEST(EquivalenceTableTest, TwelfthItemsOpenNewLines) {
  const WrapCase cases[] = {
      {12, " 1   0.00% (0)  : 2A* 3A* 4A* 5A* 6A* 7A* 8A* 9A* 10A* 11A* 12A* \r\n"},
      {13,
       " 1   0.00% (0)  : 2A* 3A* 4A* 5A* 6A* 7A* 8A* 9A* 10A* 11A* 12A* \r\n"
       "                  13A* \r\n"},
      {24,
       " 1   0.00% (0)  : 2A* 3A* 4A* 5A* 6A* 7A* 8A* 9A* 10A* 11A* 12A* \r\n"
       "                  13A* 14A* 15A* 16A* 17A* 18A* 19A* 20A* 21A* 22A* 23A* 24A* \r\n"},
      {25,
       " 1   0.00% (0)  : 2A* 3A* 4A* 5A* 6A* 7A* 8A* 9A* 10A* 11A* 12A* \r\n"
       "                  13A* 14A* 15A* 16A* 17A* 18A* 19A* 20A* 21A* 22A* 23A* 24A* \r\n"
       "                  25A* \r\n"},
  };
  for (const WrapCase& test : cases) {
    SCOPED_TRACE(test.taxa);
    MatrixFixture fixture(identicalTaxa(test.taxa));
    writeTable(fixture.context(), fixture.context().originalCensus);
    const std::string rows = rowsOf(fixture.report());
    // The search text includes the start of the share, so it matches the beginning of row 2 and
    // not an item such as "2A*". What precedes it is row 1 with its continuation lines.
    EXPECT_EQ(rows.substr(0, rows.find(" 2   0.00%")), test.firstRow);
  }
}

TEST(EquivalenceTableTest, ItemsSkippedByConflictDoNotCount) {
  // Taxa 2 and 4 conflict with taxon 1 and take no place in the count of its row.
  std::vector<std::string> rows = identicalTaxa(14);
  // The first character differs from that of "01101", which is enough for a conflict. Thirteen
  // other taxa less these two leave 11 items, just what one line holds; if the skipped taxa took
  // places, the line would break earlier.
  rows[1] = "11101";
  rows[3] = "11101";
  MatrixFixture fixture(rows);
  writeTable(fixture.context(), fixture.context().originalCensus);
  const std::string table = rowsOf(fixture.report());
  EXPECT_EQ(table.substr(0, table.find(" 2   0.00%")),
            " 1   0.00% (0)  : 3A* 5A* 6A* 7A* 8A* 9A* 10A* 11A* 12A* 13A* 14A* \r\n");
}

TEST(EquivalenceTableTest, OneTaxon) {
  MatrixFixture fixture({"0?1"});
  writeTable(fixture.context(), fixture.context().originalCensus);
  EXPECT_EQ(fixture.report(), std::string(kHeading) + " 1  33.33% (1)  : None\r\n" + kClosing);
}

TEST(EquivalenceTableTest, NoTaxa) {
  MatrixFixture fixture({});
  writeTable(fixture.context(), fixture.context().originalCensus);
  EXPECT_EQ(fixture.report(), std::string(kHeading) + kClosing);
}

TEST(EquivalenceTableTest, NoCharactersWritesAZeroShare) {
  // With no characters the share would be 0 / 0, and it is written as zero. The two empty taxa
  // count as class A and not B, and get no "!", although their missing count equals the number of
  // characters.
  MatrixFixture fixture({"", ""});
  writeTable(fixture.context(), fixture.context().originalCensus);
  EXPECT_EQ(rowsOf(fixture.report()),
            " 1   0.00% (0)  : 2A* \r\n"
            " 2   0.00% (0)  : 1A* \r\n");
}

TEST(EquivalenceTableTest, Key) {
  // The key does not depend on a matrix, so an empty fixture serves only to supply the report
  // file.
  MatrixFixture fixture({});
  writeEquivalenceKey(fixture.context().reportFile);
  EXPECT_EQ(fixture.report(),
            "\r\n"
            "KEY to Taxonomic Equivalence\r\n"
            "A - Actual equivalents (symmetric)\r\n"
            "    can be safely deleted if Index is retained\r\n"
            "B - Potential equivalents (symmetric)\r\n"
            "    can be safely deleted if Index is retained\r\n"
            "C - Potential equivalents (asymmetric all one way)\r\n"
            "    can be safely deleted if Index is retained\r\n"
            "D - Potential equivalents (asymmetric both ways)\r\n"
            "    cannot be safely deleted\r\n"
            "E - Potential equivalents (asymmetric all one way)\r\n"
            "    Index can be safely deleted if equivalent is retained\r\n"
            "* - Taxon must originate from same node as Index taxon in\r\n"
            "    any MPT (assuming no arbitrary resolutions)\r\n"
            "! - Taxon has no informative data\r\n");
}

TEST(EquivalenceTableTest, ThePhaseKeepsTheTableItWrites) {
  MatrixFixture fixture({"01101", "01?01", "01101", "?????", "01?01", "0?101"});
  AnalysisContext& context = fixture.context();
  reportOriginalEquivalents(context);
  const std::string written = fixture.report();
  // Opening the report again starts it empty, so the text compared below comes from the kept table
  // alone and not from the first writing.
  context.reportFile.openInMemory();
  writeEquivalenceTable(context.reportFile, context.originalTable, context.characterCount);
  EXPECT_EQ(fixture.report(), written);
  // An ASSERT ends the test here if the size is wrong, before the rows are indexed.
  ASSERT_EQ(context.originalTable.size(), 6u);
  const EquivalenceRow expected{1,
                                0,
                                {{2, 'C', true, false},
                                 {3, 'A', true, false},
                                 {4, 'C', true, true},
                                 {5, 'C', true, false},
                                 {6, 'C', true, false}}};
  // Table rows are indexed from 0 while taxa are numbered from 1, so entry 0 is taxon 1 and entry
  // 3 is taxon 4.
  EXPECT_EQ(context.originalTable[0], expected);
  EXPECT_EQ(context.originalTable[1].missing, 1u);
  EXPECT_EQ(context.originalTable[3].equivalents.size(), 5u);
  EXPECT_FALSE(context.recodedTable);
  EXPECT_FALSE(context.equivalenceTablesCut);
  reportRecodedEquivalents(context);
  // The recoded census of the fixture is all zero: the same items, no "?" counted.
  ASSERT_TRUE(context.recodedTable);
  ASSERT_EQ(context.recodedTable->size(), 6u);
  for (std::size_t row = 0; row < 6; ++row) {
    // The items match down to their marks: taxon 4 keeps its "!" with a recoded count of zero,
    // since its original count already covers all five characters.
    EXPECT_EQ((*context.recodedTable)[row].equivalents, context.originalTable[row].equivalents);
    EXPECT_EQ((*context.recodedTable)[row].missing, 0u);
  }
}

// A table of more equivalents than are kept is written whole all the same.
TEST(EquivalenceTableTest, ATableTooLargeToKeepIsWrittenAndMarkedCut) {
  const std::vector<std::string> rows = {"01101", "01?01", "01101", "?????", "01?01", "0?101"};
  // Thirty equivalents in all.
  for (const std::size_t mostKept : {std::size_t{30}, std::size_t{29}, std::size_t{0}}) {
    SCOPED_TRACE(mostKept);
    MatrixFixture fixture(rows);
    AnalysisContext& context = fixture.context();
    const EquivalenceTable table = reportEquivalents(context, context.originalCensus, mostKept);
    EXPECT_EQ(fixture.report(), std::string(kHeading) +
                                    " 1   0.00% (0)  : 2C* 3A* 4C*! 5C* 6C* \r\n" +
                                    " 2  20.00% (1)  : 1E 3E 4C! 5B 6D \r\n" +
                                    " 3   0.00% (0)  : 1A* 2C* 4C*! 5C* 6C* \r\n" +
                                    " 4 100.00% (5)  : 1E 2E 3E 5E 6E \r\n" +
                                    " 5  20.00% (1)  : 1E 2B 3E 4C! 6D \r\n" +
                                    " 6  20.00% (1)  : 1E 2D 3E 4C! 5D \r\n" + kClosing);
    EXPECT_EQ(context.equivalenceTablesCut, mostKept < 30);
    // A table over the limit comes back empty rather than shortened, so a caller has to read
    // equivalenceTablesCut to tell it from a matrix without taxa.
    EXPECT_EQ(table.size(), mostKept < 30 ? 0u : 6u);
  }
}

// Rows made on many threads come out in their order: the same report on any number of them.
TEST(EquivalenceTableTest, TheSameReportOnAnyNumberOfThreads) {
  std::vector<std::string> rows;
  // The mixed rows give items of different classes and marks and rows of different lengths, so
  // rows put in the wrong order would change the text.
  for (int t = 0; t < 150; ++t) {
    std::string row = t % 3 == 0 ? "0110100111" : "0110?00111";
    if (t % 7 == 0) row[static_cast<std::size_t>(t % 10)] = '?';
    if (t % 11 == 0) row = "??????????";
    // This comes after the all-"?" row is set, so taxa divisible by both 11 and 13 (t = 0 and 143)
    // keep a single known state, the 2. That state conflicts with the 1 most rows hold there.
    if (t % 13 == 0) row[2] = '2';
    rows.push_back(row);
  }
  std::string expected;
  // One thread must come first because its report becomes the expected text for the others. 200 is
  // more threads than there are rows.
  for (const unsigned threads : {1U, 2U, 3U, 16U, 200U}) {
    SCOPED_TRACE(threads);
    MatrixFixture fixture(rows);
    AnalysisContext& context = fixture.context();
    context.threads = threads;
    reportOriginalEquivalents(context);
    if (threads == 1) expected = fixture.report();
    EXPECT_EQ(fixture.report(), expected);
    // The kept table is compared with a fresh tabulation too, so its rows must be right as well as
    // the written text.
    EXPECT_EQ(context.originalTable, tabulateEquivalents(context, context.originalCensus));
  }
}

}  // namespace
}  // namespace qelta
