// Tests of the TNT reader: the commands before xread, the title, rows that wrap, blocks, the
// states up to V, polymorphisms, and the ccode commands after the matrix.
#include "formats/tnt_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/read_fixture.h"
#include "support/case_names.h"

namespace qelta {
namespace {

using TntTest = testing::ReadTest;

TEST_F(TntTest, ReadsTheTitleCountsAndWrappedRows) {
  const auto& c = accepted(
      "nstates 32;\r\n"
      "mxram 200;\r\n"
      "'exported; by hand'\r\n"
      "xread\r\n"
      "'Lizards of the\r\nSonoran desert'\r\n"
      "6 3\r\n"
      "Alpha 01[01]\r\n"
      "  A?V\r\n"
      "Beta 0 1 2 - [ 1 B ] ?\r\n"
      "Gamma_x 987654\r\n"
      ";\r\n"
      "proc /;\r\n");
  EXPECT_EQ(c.taxonCount, 3);
  EXPECT_EQ(c.characterCount, 6);
  EXPECT_EQ(names(c), "Alpha|Beta|Gamma_x|");
  EXPECT_EQ(rows(c), "01(01)A?V\n012-(1B)?\n987654\n");
  EXPECT_EQ(c.description.format, DataFormat::Tnt);
  EXPECT_EQ(c.description.title, "Lizards of the Sonoran desert");
  EXPECT_EQ(c.description.alphabet, "0123456789ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_EQ(declared(c), "none");
}

TEST_F(TntTest, ReadsSettingsGluedToTheirCommandBeforeXread) {
  for (const char* settings : {"taxname=;", "taxname+64;", "taxname-;", "mxram=100;"}) {
    SCOPED_TRACE(settings);
    EXPECT_EQ(rows(accepted(std::string(settings) + "\nxread 2 2 A 01 B 10 ;\n")), "01\n10\n");
  }
}

TEST_F(TntTest, CutsTheTitleTo80Characters) {
  const auto& c = accepted("xread '" + std::string(100, 't') + "' 1 1 A 0 ;");
  EXPECT_EQ(c.description.title, std::string(80, 't'));
  EXPECT_EQ(accepted("xread 1 1 A 0 ;").description.title, "");
}

TEST_F(TntTest, AppendsBlocksToTheRowsOfTheirTaxa) {
  const auto& c = accepted(
      "xread\n5 3\n"
      "&[num]\n"
      "A 01\n"
      "B 10\n"
      "C ??\n"
      "& [numeric]\n"
      "C 111\n"
      "A 000\n"
      "B [01]-1\n"
      ";\n");
  EXPECT_EQ(rows(c), "01000\n10(01)-1\n??111\n");
}

TEST_F(TntTest, AnUnmarkedFirstBlockIsABlockToo) {
  const auto& c = accepted("xread 3 2\nA 0\nB 1\n&\nA 11\nB 00\n;\n");
  EXPECT_EQ(rows(c), "011\n100\n");
}

struct CcodeCase {
  const char* name;
  std::string commands;
  std::string declared;
};

class CcodeTest : public TntTest, public ::testing::WithParamInterface<CcodeCase> {};

TEST_P(CcodeTest, MarksAdditiveCharactersOrdered) {
  const auto& c = accepted("xread 6 1 A 012345 ;\n" + GetParam().commands);
  EXPECT_EQ(declared(c), GetParam().declared);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CcodeTest,
    ::testing::Values(
        CcodeCase{"None", "proc /;", "none"}, CcodeCase{"OnlyNonadditive", "ccode - .;", "none"},
        CcodeCase{"Numbers", "ccode + 0 3;", "OUUOUU"}, CcodeCase{"Range", "ccode +1.3;", "UOOOUU"},
        CcodeCase{"Everything", "ccode +.;", "OOOOOO"},
        CcodeCase{"OpenRanges", "ccode + 4. .1;", "OOUUOO"},
        CcodeCase{"FlagsChange", "ccode + . - 2 4;", "OOUOUO"},
        CcodeCase{"OtherFlagsIgnored", "ccode [ /3 + 1 ] ( 5 ;", "UOUUUO"},
        CcodeCase{"TwoCommands", "ccode +0; ccode +5;\n'note' cnames {0 a;;", "OUUUUO"},
        CcodeCase{"AfterProcIgnored", "proc /;\nccode +.;", "none"}),
    testing::CaseName());

TEST_F(TntTest, CanTurnGapsAndPolymorphismsIntoMissing) {
  const std::string file = "xread 3 2 A 0-[01] B [1] - 1 ;";
  EXPECT_EQ(rows(accepted(file)), "0-(01)\n1-1\n");
  EXPECT_EQ(rows(accepted(file, ReadOptions{true, true})), "0??\n1?1\n");
}

}  // namespace
}  // namespace qelta
