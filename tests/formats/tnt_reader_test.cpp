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
  // The counts give characters first, so "6 3" means six characters and three taxa. Alpha's row
  // ends only after its sixth cell, on the next line: 0, 1, [01], A, ?, V. The quoted text before
  // xread is a comment and must not become the title.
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
  // Blanks between cells and inside brackets are dropped, and a bracketed set is shown in
  // parentheses.
  EXPECT_EQ(rows(c), "01(01)A?V\n012-(1B)?\n987654\n");
  EXPECT_EQ(c.description.format, DataFormat::Tnt);
  // The line break inside the quotes becomes a single space.
  EXPECT_EQ(c.description.title, "Lizards of the Sonoran desert");
  EXPECT_EQ(c.description.alphabet, "0123456789ABCDEFGHIJKLMNOPQRSTUV");
  EXPECT_EQ(declared(c), "none");
}

// A sign may follow the command name with no blank between, so the name has to end at the sign for
// the command to be recognised and passed over.
TEST_F(TntTest, ReadsSettingsGluedToTheirCommandBeforeXread) {
  for (const char* settings : {"taxname=;", "taxname+64;", "taxname-;", "mxram=100;"}) {
    SCOPED_TRACE(settings);
    EXPECT_EQ(rows(accepted(std::string(settings) + "\nxread 2 2 A 01 B 10 ;\n")), "01\n10\n");
  }
}

TEST_F(TntTest, CutsTheTitleTo80Characters) {
  // The closing quote is still found behind the 100 characters, so the counts and the row after
  // the title are read as usual.
  const auto& c = accepted("xread '" + std::string(100, 't') + "' 1 1 A 0 ;");
  EXPECT_EQ(c.description.title, std::string(80, 't'));
  EXPECT_EQ(accepted("xread 1 1 A 0 ;").description.title, "");
}

TEST_F(TntTest, AppendsBlocksToTheRowsOfTheirTaxa) {
  // The blocks hold 2 and 3 characters, which add up to the 5 declared. The second block lists its
  // taxa in another order, so its rows must be joined by name: B has 10 and then [01]-1, giving
  // 10(01)-1.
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
  // No & stands before the first block, yet its single column is joined with the two of the next
  // block to make the three declared.
  const auto& c = accepted("xread 3 2\nA 0\nB 1\n&\nA 11\nB 00\n;\n");
  EXPECT_EQ(rows(c), "011\n100\n");
}

struct CcodeCase {
  const char* name;
  std::string commands;
  // One letter per character, O or U, or "none" when no ccode was taken into account.
  std::string declared;
};

class CcodeTest : public TntTest, public ::testing::WithParamInterface<CcodeCase> {};

TEST_P(CcodeTest, MarksAdditiveCharactersOrdered) {
  // A single taxon with six different states is enough, as only the declared types are compared.
  const auto& c = accepted("xread 6 1 A 012345 ;\n" + GetParam().commands);
  EXPECT_EQ(declared(c), GetParam().declared);
}

// Characters count from 0, and a range open at one end runs to the first or last character: "4.
// .1" covers 4, 5, 0 and 1. Later ranges override earlier ones, so "+ . - 1.4 + 2" orders all,
// clears 1 to 4 and orders 2 again, giving OUOUUO. The plus stays in force across other flags, as
// 5 in "+ 1 ] ( 5" shows, while the 3 of "/3" is a weight and not a character. A ccode that sets
// only weights still counts as a declaration.
INSTANTIATE_TEST_SUITE_P(
    Commands, CcodeTest,
    ::testing::Values(
        CcodeCase{"None", "proc /;", "none"}, CcodeCase{"OnlyNonadditive", "ccode - .;", "UUUUUU"},
        CcodeCase{"Numbers", "ccode + 0 3;", "OUUOUU"}, CcodeCase{"Range", "ccode +1.3;", "UOOOUU"},
        CcodeCase{"Everything", "ccode +.;", "OOOOOO"},
        CcodeCase{"OpenRanges", "ccode + 4. .1;", "OOUUOO"},
        CcodeCase{"FlagsChange", "ccode + . - 2 4;", "OOUOUO"},
        CcodeCase{"OtherFlagsIgnored", "ccode [ /3 + 1 ] ( 5 ;", "UOUUUO"},
        CcodeCase{"TwoCommands", "ccode +0; ccode +5;\n'note' cnames {0 a;;", "OUUUUO"},
        CcodeCase{"AfterProcIgnored", "proc /;\nccode +.;", "none"},
        CcodeCase{"OnlyWeights", "ccode /2 .;", "UUUUUU"},
        CcodeCase{"Abbreviated", "cc +1; ccod +2;", "UOOUUU"},
        CcodeCase{"GluedToItsName", "ccode+.-0;", "UOOOOO"},
        CcodeCase{"SteppedOverByLaterRanges", "cc + . - 1.4 + 2;", "OUOUUO"},
        CcodeCase{"AfterOtherCommands", "tread (A);\nhold 10; mult;\nccode + 5;", "UUUUUO"},
        CcodeCase{"QuoteHoldingASemicolon", "ccode 'a;b' + 1;", "UOUUUU"}),
    testing::CaseName());

struct CommandsCase {
  const char* name;
  std::string before;
  // Empty by default, so a case that only tests leading commands can leave it out.
  std::string after = "";
};

class CommandsTest : public TntTest, public ::testing::WithParamInterface<CommandsCase> {};

TEST_P(CommandsTest, ArePassedOverAroundTheMatrix) {
  // The same small matrix stands between the commands of every case, so a command that swallowed
  // too much or too little would spoil its rows.
  const auto& c = accepted(GetParam().before + "\nxread 2 2 A 01 B 1- ;\n" + GetParam().after);
  EXPECT_EQ(rows(c), "01\n1-\n");
  EXPECT_EQ(c.description.format, DataFormat::Tnt);
}

// A semicolon or the word xread inside quotes neither ends nor starts a command. Text after proc
// is not read at all, so it may be anything, whereas commands between the matrix and proc are
// stepped over, even with the doubled semicolon that closes cnames.
INSTANTIATE_TEST_SUITE_P(
    Files, CommandsTest,
    ::testing::Values(
        CommandsCase{"Mxram", "mxram 100;"}, CommandsCase{"MxramAbbreviated", "mxr 100;"},
        CommandsCase{"Nstates", "nstates 8;"}, CommandsCase{"NstatesAbbreviated", "nsta 8;"},
        CommandsCase{"NstatesNumber", "nst num 32;"}, CommandsCase{"Piwe", "piwe=;"},
        CommandsCase{"PiweWithConcavity", "piwe = 3;"}, CommandsCase{"Macro", "macro=;"},
        CommandsCase{"MacroAbbreviated", "mac =;"}, CommandsCase{"Log", "log x;"},
        CommandsCase{"Taxonomy", "taxonomy=;"}, CommandsCase{"Rseed", "rseed 1;"},
        CommandsCase{"RseedAbbreviated", "rse 1;"}, CommandsCase{"Taxname", "taxname=;"},
        CommandsCase{"TaxnameAbbreviated", "taxn +64;"},
        CommandsCase{"SeveralOnALine", "mxr 100; nsta 8; piwe=; rseed 1;"},
        CommandsCase{"QuoteHoldingASemicolon", "log 'run; one';"},
        CommandsCase{"QuotedCommentsBetween", "'first' mxr 1; 'xread 9 9' rseed 2;"},
        CommandsCase{"AbbreviatedXread", "mxr 1;\n'x'", ""},
        CommandsCase{"CommandsAfterTheMatrix", "",
                     "cnames {0 head;;\ntread (A B);\nhold 100; mult; hybrid ;\n"},
        CommandsCase{"EndsAtProc", "", "proc /;\n!@#$ not TNT at all"},
        CommandsCase{"EndsAtProcGlued", "", "proc/;\n!@#$"},
        CommandsCase{"EndsWithoutProc", "", "hold 10;"}),
    testing::CaseName());

TEST_F(TntTest, TakesAnyStartOfXreadThatTntTakes) {
  // Two letters are enough to name the command, and a longer start such as "xrea" works as well.
  EXPECT_EQ(rows(accepted("mxr 100;\nxr 2 2 A 01 B 10 ;")), "01\n10\n");
  EXPECT_EQ(rows(accepted("xrea 2 2 A 01 B 10 ;")), "01\n10\n");
}

TEST_F(TntTest, AFileWithoutXreadIsRefusedAsSuch) {
  EXPECT_EQ(check("mxram 100;\nnstates 8;\nproc /;\n"), "no xread command");
  // An xread inside quotes is a comment, so this file counts as having none.
  EXPECT_EQ(check("nsta 8; 'xread 2 2'"), "no xread command");
}

TEST_F(TntTest, NstatesTellsWhetherAGapIsAState) {
  const std::string matrix = "\nxread 2 2 A 01 B 10 ;";
  EXPECT_FALSE(accepted("nstates 8;" + matrix).description.gapsDeclaredAsState);
  EXPECT_TRUE(accepted("nstates gaps;" + matrix).description.gapsDeclaredAsState);
  EXPECT_TRUE(accepted("nsta num gaps 32;" + matrix).description.gapsDeclaredAsState);
  // When nstates is given twice, the later setting wins.
  EXPECT_FALSE(accepted("nstates gaps; nstates nogaps;" + matrix).description.gapsDeclaredAsState);
}

TEST_F(TntTest, DuplicateNamesInBlocksAreToldAsSuch) {
  EXPECT_EQ(check("xread 4 3\n&[num]\nA 01\nB 10\nA 11\n&[num]\nA 01\nB 10\nA 11\n;\n"),
            "line 5: taxon 3 is named 'A' as taxon 1 is; the taxa of a matrix in blocks need "
            "names of their own");
}

TEST_F(TntTest, CanTurnGapsAndPolymorphismsIntoMissing) {
  const std::string file = "xread 3 2 A 0-[01] B [1] - 1 ;";
  EXPECT_EQ(rows(accepted(file)), "0-(01)\n1-1\n");
  // With both options on, the gap and [01] become question marks. [1] holds a single state, so it
  // stays a plain 1 either way.
  EXPECT_EQ(rows(accepted(file, ReadOptions{true, true})), "0??\n1?1\n");
}

}  // namespace
}  // namespace qelta
