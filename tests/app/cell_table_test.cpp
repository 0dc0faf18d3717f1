// The cells of an embedding program as a NEXUS file: the notations of a cell, the alphabet
// chosen or given, and each fault told by taxon and character.
#include "app/cell_table.h"

#include <gtest/gtest.h>

#include <string>

namespace qelta {
namespace {

// Checks the NEXUS text made from a table of cells and the words with which a bad table is
// refused. nexus() and fault() wrap the one call under test, the first expecting a text and the
// second none, so that each test compares plain strings. An unexpected refusal is reported with
// its reason, yet the test goes on.
std::string nexus(const CellTable& table) {
  std::string why;
  const auto text = nexusFromCellTable(table, why);
  EXPECT_TRUE(text) << why;
  return text.value_or("");
}

std::string fault(const CellTable& table) {
  std::string why;
  EXPECT_FALSE(nexusFromCellTable(table, why));
  return why;
}

// Cells run taxon by taxon, four for Alpha and then four for O'Neil. "0/1" and "(0 1)" both become
// (01), braces stay braces, and "9/ 8" keeps its order as (98).
TEST(CellTableTest, WritesEachNotationOfACellAsTheNexusReaderTakesIt) {
  EXPECT_EQ(
      nexus({{"Alpha", "O'Neil"}, 4, {"0", " 1 ", "?", "-", "0/1", "(0 1)", "{0,2}", "9/ 8"}, ""}),
      "#NEXUS\nBEGIN DATA;\n  DIMENSIONS NTAX=2 NCHAR=4;\n"
      "  FORMAT DATATYPE=STANDARD RESPECTCASE SYMBOLS=\"0123456789\" MISSING=? GAP=-;\n"
      "  MATRIX\n'Alpha' 01?-\n'O''Neil' (01)(01){02}(98)\n  ;\nEND;\n");
}

// A single "V" brings in all the letters from A to V, not just the one used.
TEST(CellTableTest, LettersTakeTheAlphabetToVAndAGivenAlphabetIsKept) {
  EXPECT_NE(nexus({{"A"}, 2, {"0", "V"}, ""}).find("SYMBOLS=\"0123456789ABCDEFGHIJKLMNOPQRSTUV\""),
            std::string::npos);
  EXPECT_NE(nexus({{"A"}, 2, {"a", "{ct}"}, "acgt"}).find("SYMBOLS=\"acgt\""), std::string::npos);
}

// The row with "a" and "W" holds two bad cells, and the message names character 1 alone.
TEST(CellTableTest, TellsTheFirstFault) {
  const struct {
    CellTable table;
    const char* why;
  } cases[] = {
      {{{}, 1, {}, ""}, "the matrix holds no taxa"},
      {{{"A"}, 0, {}, ""}, "the matrix holds no characters"},
      {{{"A", " "}, 1, {"0", "1"}, ""}, "taxon 2 has no name"},
      {{{"A", "A"}, 1, {"0", "1"}, ""}, "taxon name \"A\" is given twice"},
      {{{"A\nB"}, 1, {"0"}, ""}, "the name of taxon 1 holds a control character"},
      {{{"A"}, 2, {"0", "01"}, ""},
       "taxon \"A\", character 2: \"01\" is not a state (0 to 9), \"?\", \"-\" or a set of states "
       "such as \"0/1\", \"(01)\" or \"{01}\""},
      {{{"A"}, 2, {"a", "W"}, ""},
       "taxon \"A\", character 1: \"a\" is not a state (0 to 9, A to V), \"?\", \"-\" or a set of "
       "states such as \"0/1\", \"(01)\" or \"{01}\""},
      {{{"A"}, 1, {"(0?)"}, "01"},
       "taxon \"A\", character 1: \"(0?)\" is not a state (one of \"01\"), \"?\", \"-\" or a set "
       "of states such as \"0/1\", \"(01)\" or \"{01}\""},
      {{{"A"}, 1, {""}, ""},
       "taxon \"A\", character 1: \"\" is not a state (0 to 9), \"?\", \"-\" or a set of states "
       "such as \"0/1\", \"(01)\" or \"{01}\""},
      {{{"A"}, 1, {"0"}, "00"},
       "the states \"00\" are not distinct symbols that may stand for states"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(fault(c.table), c.why);
  }
}

}  // namespace
}  // namespace qelta
