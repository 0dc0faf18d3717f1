// The table of bad NEXUS and TNT files: each is refused with a message that says what is wrong
// and where, and leaves the dialogue asking for the data file again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/dialogue.h"
#include "formats/read_fixture.h"
#include "support/case_names.h"
#include "support/context_fixture.h"
#include "support/in_temp_dir.h"

namespace qelta {
namespace {

struct RefusalCase {
  const char* name;
  std::string bytes;
  std::string message;
};

const std::string kNexusHead = "#NEXUS\nBEGIN DATA;\nDIMENSIONS NTAX=3 NCHAR=4;\n";

std::string nexus(const std::string& format, const std::string& matrix,
                  const std::string& after = "") {
  return kNexusHead + format + "\nMATRIX\n" + matrix + ";\nEND;\n" + after;
}

const std::string kGoodRows = "Alpha 0101\nBeta 0011\nGamma 1100\n";

const std::vector<RefusalCase> kRefusals = {
    {"NexusShortRow", nexus("", "Alpha 0101\nBeta 001\nGamma 1100\n"),
     "taxon 2 (Beta), character 4, line 8: 'G' in 'Gamma' is not declared (states \"0123456789\" "
     "as no "
     "SYMBOLS are given, MISSING '?', no GAP); taxon 2 (Beta) may be short of states: its row "
     "goes on at line 8 with 'Gamma'"},
    {"NexusShortRowBeforeAOneLetterName", nexus("", "Alpha 0101\nBeta 001\nG 1100\n"),
     "taxon 2 (Beta), character 4, line 8: 'G' is not declared (states \"0123456789\" as no "
     "SYMBOLS are given, MISSING '?', no GAP); taxon 2 (Beta) may be short of states: its row "
     "goes on at line 8 with 'G'"},
    {"NexusLongRow", nexus("", "Alpha 01011\nBeta 0011\nGamma 1100\n"),
     "taxon 2 (1), character 1, line 7: 'B' is not declared (states \"0123456789\" as no "
     "SYMBOLS are given, MISSING '?', no GAP); taxon 1 (Alpha) may have more than 4 states"},
    {"NexusLastRowLong", nexus("", "Alpha 0101\nBeta 0011\nGamma 11001\n"),
     "taxon 3 (Gamma) has more than 4 characters (line 8)"},
    {"NexusRowEndsAtTheSemicolon", nexus("", "Alpha 0101\nBeta 0011\nGamma 110\n"),
     "taxon 3 (Gamma) has 3 of 4 characters where the matrix ends at line 9"},
    {"NexusTooFewRows", nexus("", "Alpha 0101\nBeta 0011\n"),
     "the matrix ends at line 8 after 2 of 3 taxa"},
    {"NexusTooManyRows", nexus("", kGoodRows + "Delta 0000\n"),
     "the matrix holds more than 3 taxa: 'Delta' at line 9"},
    {"NexusUndeclaredState", nexus("FORMAT SYMBOLS=\"01\";", "Alpha 0101\nBeta 0021\nGamma 1100\n"),
     "taxon 2 (Beta), character 3, line 7: '2' is not declared (SYMBOLS \"01\", MISSING '?', no "
     "GAP); --lenient reads it"},
    {"NexusGapOtherThanDeclared", nexus("FORMAT GAP=~;", "Alpha 0101\nBeta 00-1\nGamma 1100\n"),
     "taxon 2 (Beta), character 3, line 7: '-' is not declared (states \"0123456789\" as no "
     "SYMBOLS are given, MISSING '?', GAP '~'); --lenient reads it"},
    {"NexusBadSymbolInPolymorphism", nexus("", "Alpha 0101\nBeta 0(0?)11\nGamma 1100\n"),
     "taxon 2 (Beta), character 2, line 7: '?' inside a polymorphism is not a state (states "
     "\"0123456789\" as no SYMBOLS are given, MISSING '?', no GAP)"},
    {"NexusMatchcharInTheFirstRow",
     nexus("FORMAT MATCHCHAR=.;", "Alpha 01.1\nBeta 0011\nGamma 1100\n"),
     "taxon 1 (Alpha), character 3, line 6: the MATCHCHAR '.' stands in the first row, which "
     "has no row above to match"},
    {"NexusDna", nexus("FORMAT DATATYPE=DNA;", kGoodRows),
     "DATATYPE=DNA at line 4 is not read: only DATATYPE=STANDARD (morphological data)"},
    {"NexusTransposed", nexus("FORMAT TRANSPOSE;", kGoodRows),
     "TRANSPOSE at line 4 is not read: the rows of the matrix must be the taxa"},
    {"NexusGapIsTheMissingSymbol", nexus("FORMAT GAP=?;", kGoodRows),
     "the FORMAT declares '?' as both MISSING and GAP (FORMAT before the MATRIX at line 5)"},
    {"NexusMatchcharIsTheGap", nexus("FORMAT GAP=- MATCHCHAR=-;", kGoodRows),
     "the FORMAT declares '-' as both GAP and MATCHCHAR (FORMAT before the MATRIX at line 5)"},
    {"NexusTooManySymbols",
     nexus("FORMAT SYMBOLS=\"0123456789ABCDEFGHIJKLMNOPQRSTUVW\";", kGoodRows),
     "SYMBOLS declares 33 states; at most 32 are read (FORMAT before the MATRIX at line 5)"},
    {"NexusTypesetUnknownCharacter",
     nexus("", kGoodRows, "BEGIN ASSUMPTIONS;\nTYPESET * t = ord: 1 5;\nEND;\n"),
     "character 5 at line 12 is not in the matrix (1 to 4)"},
    {"NexusTypesetUnknownName",
     nexus("", kGoodRows, "BEGIN ASSUMPTIONS;\nTYPESET * t = ord: head;\nEND;\n"),
     "'head' at line 12 names no character of the matrix"},
    {"NexusUnterminatedComment", nexus("", "Alpha 0101\n[Beta 0011\nGamma 1100\n"),
     "the file ends inside a comment that starts at line 7"},
    {"NexusUnterminatedQuote", nexus("", "Alpha 0101\n'Beta 0011\nGamma 1100\n"),
     "the file ends inside a quoted name that starts at line 7"},
    {"NexusEndsInsideTheMatrix", kNexusHead + "MATRIX\nAlpha 0101\nBeta 00",
     "the file ends inside the matrix, in the row of taxon 2 (Beta)"},
    {"NexusNoDimensions", "#NEXUS\nBEGIN DATA;\nMATRIX\nA 0;\nEND;\n",
     "the MATRIX at line 3 comes without DIMENSIONS that give NTAX and NCHAR"},
    {"NexusNoCharacters", "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=0;\nMATRIX\nA\nB\n;\nEND;\n",
     "1 to 65535 taxa and 1 to 65535 characters, at most 268435456 cells, expected"},
    {"NexusNoMatrix", "#NEXUS\nBEGIN TREES;\nTREE t = (a,b);\nEND;\n",
     "the file holds no MATRIX in a DATA or CHARACTERS block"},
    {"NexusCountsBeyondTheStore",
     "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=20000 NCHAR=20000;\nMATRIX\nA 0101\n",
     "1 to 65535 taxa and 1 to 65535 characters, at most 268435456 cells, expected"},
    {"NexusCountsTheFileCannotFill",
     "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=4000 NCHAR=60000;\nMATRIX\nA 0101\n",
     "the file ends inside the matrix: 4000 taxa by 60000 characters are 240000000 cells, more "
     "than the file holds characters"},
    {"NexusInterleavedWrongName",
     nexus("FORMAT INTERLEAVE;", "Alpha 01\nBeta 00\nGamma 11\n\nAlpha 01\nGamma 11\nBeta 00\n"),
     "line 11: 'Gamma' where the interleaved matrix has taxon 2 (Beta)"},
    {"NexusInterleavedRowShort",
     nexus("FORMAT INTERLEAVE;", "Alpha 01\nBeta 00\nGamma 11\n\nAlpha 01\nBeta 0\nGamma 11\n"),
     "taxon 2 (Beta) has 3 of 4 characters where the matrix ends at line 13"},
    {"TntShortRow", "xread\n4 3\nAlpha 0101\nBeta 001\nGamma 1100\n;\n",
     "taxon 2 (Beta), character 4, line 5: 'a' in 'Gamma' is not declared (states 0 to 9 and A to "
     "V, "
     "missing '?', gap '-', polymorphisms in [ ]); taxon 2 (Beta) may be short of states: its "
     "row goes on at line 5 with 'Gamma'"},
    {"TntStateBeyondV", "xread\n4 3\nAlpha 0101\nBeta 00W1\nGamma 1100\n;\n",
     "taxon 2 (Beta), character 3, line 4: 'W' is not declared (states 0 to 9 and A to V, "
     "missing '?', gap '-', polymorphisms in [ ])"},
    {"TntDnaBlock", "xread\n4 2\n&[num]\nA 01\nB 10\n&[dna]\nA AC\nB GT\n;\n",
     "the &[dna] block at line 6 is not read: only standard (numeric) data"},
    {"TntUnknownTaxonInABlock", "xread\n4 2\n&[num]\nA 01\nB 10\n&[num]\nA 01\nC 10\n;\n",
     "line 8: 'C' is no taxon of the first block"},
    {"TntUnterminatedTitle", "xread\n'title\n4 2\nA 0101\nB 1010\n;\n",
     "the file ends inside a quoted text that starts at line 2"},
    {"TntEndsInsideTheMatrix", "xread\n4 2\nA 0101\nB 10",
     "the file ends inside the matrix, in the row of taxon 2 (B)"},
    {"TntCountsMissing", "xread\nA 0101\n;\n",
     "xread at line 1 is not followed by the number of characters and then the number of taxa"},
    {"TntCountsBeyondTheStore", "xread\n4 100000\nA 0101\n;\n",
     "1 to 65535 taxa and 1 to 65535 characters, at most 268435456 cells, expected"},
    {"TntCountsTheFileCannotFill", "xread\n60000 4000\nA 0101\n;\n",
     "the file ends inside the matrix: 4000 taxa by 60000 characters are 240000000 cells, more "
     "than the file holds characters"},
    {"TntNoXread", "mxram 100;\nnstates 8;\n", "no xread command"},
    {"TntCcodeBackwardRange", "xread\n4 2\nA 0101\nB 1010\n;\nccode + 3.1;\n",
     "ccode at line 6 holds the range 3.1, which runs backwards"},
    {"TntCcodeUnknownCharacter", "xread\n4 2\nA 0101\nB 1010\n;\nccode + 4;\n",
     "ccode at line 6 names character 4; the matrix has 0 to 3"},
};

class RefusalTest : public testing::ReadTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusalTest, NamesWhatIsWrongAndWhere) {
  EXPECT_EQ(check(GetParam().bytes), GetParam().message);
}

class DialogueRefusalTest : public testing::InTempDir,
                            public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(DialogueRefusalTest, LeavesTheDialogueAskingAgain) {
  const std::string bad = write("bad.nex", GetParam().bytes);
  const std::string good = write("good.nex", nexus("", kGoodRows));
  testing::ContextFixture fixture({bad, good});
  AnalysisContext& context = fixture.context();
  ASSERT_TRUE(openDataFile(context));
  EXPECT_EQ(context.dataFileName, good);
  EXPECT_EQ(context.taxonCount, 3);
  EXPECT_EQ(fixture.console().dialogue(),
            "[prompt]Enter Input File Name: " + bad + "\nError in Input file " + bad + " - " +
                GetParam().message +
                "\nPress Control-Break to abort or\nEnter Input File Name: " + good + "\n");
}

INSTANTIATE_TEST_SUITE_P(BadFiles, RefusalTest, ::testing::ValuesIn(kRefusals),
                         testing::CaseName());
INSTANTIATE_TEST_SUITE_P(BadFiles, DialogueRefusalTest, ::testing::ValuesIn(kRefusals),
                         testing::CaseName());

using LegacyDialogueTest = testing::InTempDir;

TEST_F(LegacyDialogueTest, AWarnedFileIsTakenWithTheWarningAboveThePrompt) {
  write("data.txt", "3 4\r\nAlpha 0101\r\nBeta 011\r\nGamma 1100\r\nDelta 0000\r\n");
  testing::ScriptedConsole console({"data.txt"});
  testing::FixedClock clock;
  AnalysisContext context(console, clock);
  ASSERT_TRUE(openDataFile(context));
  EXPECT_EQ(console.dialogue(),
            "[prompt]Enter Input File Name: data.txt\n[region 1,12-80,13]Warning: taxon 2 may be "
            "short of states; its row goes on at line 4 with 'Gamma'\n");
}

TEST_F(LegacyDialogueTest, AFileEndingEarlyAfterAWarningSaysWhichTaxonMayBeShort) {
  write("data.txt", "3 4\r\nAlpha 0101\r\nBeta 011\r\nGamma 1100\r\n");
  write("good.txt", "1 1\r\nA 0\r\n");
  testing::ScriptedConsole console({"data.txt", "good.txt"});
  testing::FixedClock clock;
  AnalysisContext context(console, clock);
  ASSERT_TRUE(openDataFile(context));
  EXPECT_EQ(console.dialogue(),
            "[prompt]Enter Input File Name: data.txt\nError in Input file data.txt - the file ends "
            "before the states of taxon 3; taxon 2 may be short of states\nPress Control-Break to "
            "abort or\nEnter Input File Name: good.txt\n");
}

}  // namespace
}  // namespace qelta
