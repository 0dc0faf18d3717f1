// Tests of the NEXUS reader: blocks and commands in their many spellings, names, cells,
// polymorphisms and uncertainties, interleaving, and the declared ordering of characters.
#include "formats/nexus_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "formats/read_fixture.h"
#include "support/case_names.h"

namespace qelta {
namespace {

using NexusTest = testing::ReadTest;

TEST_F(NexusTest, ReadsADataBlockWithWrappedRows) {
  const auto& c = accepted(
      "#NEXUS\r\n"
      "[Written by hand]\r\n"
      "BEGIN DATA;\r\n"
      "  DIMENSIONS NTAX=3 NCHAR=5;\r\n"
      "  FORMAT DATATYPE=STANDARD SYMBOLS=\"0 1 2\" MISSING=? GAP=-;\r\n"
      "  MATRIX\r\n"
      "    Alpha   0 1 2\r\n"
      "            0 1\r\n"
      "    'Beta gamma''s' 01-?2\r\n"
      "    Delta_x 2[a comment]1100\r\n"
      "  ;\r\n"
      "END;\r\n");
  EXPECT_EQ(c.taxonCount, 3);
  EXPECT_EQ(c.characterCount, 5);
  EXPECT_EQ(names(c), "Alpha|Beta gamma's|Delta_x|");
  EXPECT_EQ(rows(c), "01201\n01-?2\n21100\n");
  EXPECT_EQ(c.description.format, DataFormat::Nexus);
  EXPECT_EQ(c.description.alphabet, "012");
  EXPECT_EQ(c.description.title, "");
  EXPECT_EQ(declared(c), "none");
}

TEST_F(NexusTest, ReadsTaxaAndCharactersBlocksInterleavedAmongOtherBlocks) {
  const auto& c = accepted(
      "#nexus\n"
      "begin taxa;\n"
      "  title Taxa; dimensions ntax=3;\n"
      "  taxlabels Alpha 'B, c/d' Gamma;\n"
      "end;\n"
      "BEGIN NOTES; TEXT TAXON=1 TEXT='A note; with [brackets] and ''quotes''';\n"
      "ENDBLOCK;\n"
      "Begin Characters;\n"
      "  Dimensions nchar=6;\n"
      "  Format datatype=standard interleave gap=- missing=? symbols=\"0123\";\n"
      "  CharStateLabels 1 'head, shape' / round 'flat/wide', 2 tail / short long;\n"
      "  Matrix\n"
      "  [block one [nested]]\n"
      "  Alpha   012\n"
      "  'B, c/d'  1?1\n"
      "  Gamma   2-3\n"
      "\n"
      "  alpha   33\n"
      "  'B, c/d'  00\n"
      "  GAMMA   11\n"
      "  Alpha 0\n"
      "  'B, c/d' 1 [last]\n"
      "  Gamma 2\n"
      "  ;\n"
      "End;\n"
      "BEGIN TREES; TREE one = ((Alpha,'B, c/d'),Gamma); END;\n"
      "BEGIN MESQUITE; MESQUITESCRIPTVERSION 2; TITLE AUTO; END;\n");
  EXPECT_EQ(names(c), "Alpha|B, c/d|Gamma|");
  EXPECT_EQ(rows(c), "012330\n1?1001\n2-3112\n");
}

TEST_F(NexusTest, TellsPolymorphismsFromUncertaintiesWhateverTheirSpelling) {
  const auto& c = accepted(
      "#NEXUS\n"
      "BEGIN DATA; DIMENSIONS NTAX=3 NCHAR=6;\n"
      "FORMAT SYMBOLS=\"012\";\n"
      "MATRIX\n"
      "A (0 1) (01) (0,1) {0 1} (1) ( 2 0 )\n"
      "B (1 0) {1,0} {10} 0 {2} (0 2)\n"
      "C 0 1 2 (0 1 2) {0 1 2} ?\n"
      ";\nEND;\n");
  EXPECT_EQ(rows(c), "(01)(01)(01){01}1(02)\n(01){01}{01}02(02)\n012(012){012}?\n");
  // Equal sets share one cell code, so that equal cells compare equal.
  EXPECT_EQ(c.matrix.symbol(1, 1), c.matrix.symbol(2, 1));
  EXPECT_EQ(c.matrix.symbol(1, 4), c.matrix.symbol(2, 2));
  EXPECT_NE(c.matrix.symbol(1, 1), c.matrix.symbol(1, 4));
  EXPECT_EQ(c.description.cellSets.size(), 5u);
}

TEST_F(NexusTest, TakesTheDeclaredMissingGapAndMatchSymbols) {
  const auto& c = accepted(
      "#NEXUS\n"
      "BEGIN DATA; DIMENSIONS NTAX=3 NCHAR=4;\n"
      "FORMAT SYMBOLS=\"abc\" MISSING=N GAP=~ MATCHCHAR=.;\n"
      "MATRIX\n"
      "A abcN\n"
      "B .~A.\n"
      "C C..n\n"
      ";\nEND;\n");
  EXPECT_EQ(rows(c), "abc?\na-a?\ncbc?\n");
  EXPECT_EQ(c.description.missingSymbol, 'N');
  EXPECT_EQ(c.description.gapSymbol, '~');
}

TEST_F(NexusTest, RespectCaseKeepsLettersApart) {
  const auto& c = accepted(
      "#NEXUS\n"
      "BEGIN DATA; DIMENSIONS NTAX=2 NCHAR=3;\n"
      "FORMAT SYMBOLS=\"aAb\" RESPECTCASE;\n"
      "MATRIX\nX aAb\nY Aab\n;\nEND;\n");
  EXPECT_EQ(rows(c), "aAb\nAab\n");
  EXPECT_EQ(c.description.alphabet, "aAb");
}

struct SymbolsCase {
  const char* name;
  std::string format;
  std::string alphabet;
};

class SymbolsTest : public NexusTest, public ::testing::WithParamInterface<SymbolsCase> {};

TEST_P(SymbolsTest, AreTheAlphabetInTheirOrder) {
  const auto& c = accepted("#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=1 NCHAR=1;\n" + GetParam().format +
                           "\nMATRIX\nA 1\n;\nEND;\n");
  EXPECT_EQ(c.description.alphabet, GetParam().alphabet);
}

INSTANTIATE_TEST_SUITE_P(
    Spellings, SymbolsTest,
    ::testing::Values(SymbolsCase{"QuotedWithBlanks", "FORMAT SYMBOLS=\"1 0 2\";", "102"},
                      SymbolsCase{"QuotedPacked", "FORMAT SYMBOLS=\"0123\";", "0123"},
                      SymbolsCase{"UnquotedPacked", "format symbols = 01;", "01"},
                      SymbolsCase{"UnquotedApart", "FORMAT SYMBOLS= 0 1 2 MISSING=?;", "012"},
                      SymbolsCase{"NoSymbols", "FORMAT DATATYPE=STANDARD;", "0123456789"},
                      SymbolsCase{"NoFormat", "", "0123456789"},
                      SymbolsCase{"ThirtyTwo",
                                  "FORMAT SYMBOLS=\"0123456789ABCDEFGHIJKLMNOPQRSTUV\";",
                                  "0123456789ABCDEFGHIJKLMNOPQRSTUV"}),
    testing::CaseName());

struct OrderingCase {
  const char* name;
  std::string blocks;
  std::string declared;
};

class OrderingTest : public NexusTest, public ::testing::WithParamInterface<OrderingCase> {};

TEST_P(OrderingTest, ComesFromTypesetsCtypesAndDeftypeBeforeOrAfterTheMatrix) {
  const std::string data =
      "BEGIN DATA; DIMENSIONS NTAX=1 NCHAR=10;\nMATRIX\nA 0123456789\n;\nEND;\n";
  EXPECT_EQ(declared(accepted("#NEXUS\n" + data + GetParam().blocks)), GetParam().declared);
  EXPECT_EQ(declared(accepted("#NEXUS\n" + GetParam().blocks + "\n" + data)), GetParam().declared);
}

INSTANTIATE_TEST_SUITE_P(
    Declarations, OrderingTest,
    ::testing::Values(
        OrderingCase{"None", "BEGIN ASSUMPTIONS; WTSET * w = 2: 1-3; END;", "none"},
        OrderingCase{"Typeset", "BEGIN ASSUMPTIONS; TYPESET * t = ord: 1 3-4, unord: 2 5; END;",
                     "OUOOUUUUUU"},
        OrderingCase{"TypesetOfMesquite",
                     "BEGIN ASSUMPTIONS;\n TYPESET * UNTITLED  (CHARACTERS = Matrix)  =  "
                     "unord:  1 - 3 6, ord:  4 5 7 - .;\nEND;",
                     "UUUOOUOOOO"},
        OrderingCase{"TypesetWithoutStar", "begin sets; typeset t = ORD: all; end;", "OOOOOOOOOO"},
        OrderingCase{"StarredTypesetWins",
                     "BEGIN ASSUMPTIONS; TYPESET * a = ord: 1; TYPESET b = ord: 2; END;",
                     "OUUUUUUUUU"},
        OrderingCase{"Steps", "BEGIN ASSUMPTIONS; TYPESET * t = ord: 1-10\\3; END;", "OUUOUUOUUO"},
        OrderingCase{"Ctype", "BEGIN PAUP; ctype ord: 2 4 .; END;", "UOUOUUUUUO"},
        OrderingCase{"Deftype", "BEGIN ASSUMPTIONS; OPTIONS DEFTYPE=ord; END;", "OOOOOOOOOO"},
        OrderingCase{"DeftypeUnordered", "BEGIN ASSUMPTIONS; OPTIONS DEFTYPE=unord; END;",
                     "UUUUUUUUUU"},
        OrderingCase{"DeftypeUnderCtype",
                     "BEGIN ASSUMPTIONS; OPTIONS DEFTYPE=ord; CTYPE unord: 1-2; END;",
                     "UUOOOOOOOO"},
        OrderingCase{"OtherTypesUnordered",
                     "BEGIN ASSUMPTIONS; TYPESET * t = Dollo.up: 1, ord: 2, irrev: 3; END;",
                     "UOUUUUUUUU"},
        OrderingCase{"LaterTypesetWins",
                     "BEGIN ASSUMPTIONS; TYPESET a = ord: 1; TYPESET b = ord: 2-.; END;",
                     "UOOOOOOOOO"},
        OrderingCase{"StepsUnderLaterRanges",
                     "BEGIN ASSUMPTIONS; TYPESET * t = ord: all, unord: 1-.\\2, ord: 3; END;",
                     "UOOOUOUOUO"},
        OrderingCase{"UnorderedOnly", "BEGIN ASSUMPTIONS; TYPESET * t = unord: all; END;",
                     "UUUUUUUUUU"},
        OrderingCase{"Vector",
                     "BEGIN ASSUMPTIONS; TYPESET * t (VECTOR) = ord unord ord unord unord unord "
                     "unord unord unord ord; END;",
                     "OUOUUUUUUO"}),
    testing::CaseName());

TEST_F(NexusTest, DeclarationsSplitAroundTheMatrixApplyInFileOrder) {
  const auto& c = accepted(
      "#NEXUS\nBEGIN ASSUMPTIONS; OPTIONS DEFTYPE=ord; CTYPE unord: 2-.; END;\n"
      "BEGIN DATA; DIMENSIONS NTAX=1 NCHAR=4;\nMATRIX\nA 0123\n;\nEND;\n"
      "BEGIN PAUP; ctype ord: 4; END;\n");
  EXPECT_EQ(declared(c), "OUUO");
}

TEST_F(NexusTest, AnErrorInADeclarationBeforeTheMatrixNamesItsLine) {
  EXPECT_EQ(check("#NEXUS\nBEGIN ASSUMPTIONS;\nTYPESET * t = ord: 1 5;\nEND;\n"
                  "BEGIN DATA; DIMENSIONS NTAX=1 NCHAR=4;\nMATRIX\nA 0123\n;\nEND;\n"),
            "character 5 at line 3 is not in the matrix (1 to 4)");
}

TEST_F(NexusTest, GapmodeNewstateTellsThatAGapIsAState) {
  const std::string data = "BEGIN DATA; DIMENSIONS NTAX=1 NCHAR=2;\nMATRIX\nA 01\n;\nEND;\n";
  EXPECT_FALSE(accepted("#NEXUS\n" + data).description.gapsDeclaredAsState);
  EXPECT_TRUE(accepted("#NEXUS\nBEGIN ASSUMPTIONS; OPTIONS GAPMODE=NEWSTATE; END;\n" + data)
                  .description.gapsDeclaredAsState);
  EXPECT_FALSE(accepted("#NEXUS\n" + data + "BEGIN PAUP; options gapmode=missing; END;")
                   .description.gapsDeclaredAsState);
  // Setting the gap mode declares no ordering.
  EXPECT_EQ(declared(accepted("#NEXUS\n" + data + "BEGIN PAUP; options gapmode=newstate; END;")),
            "none");
}

TEST_F(NexusTest, MatchcharFindsTheFirstTaxonsCellInWhicheverBlockItStands) {
  // The first taxon's part of the first block is the shorter one: Beta's and Gamma's third
  // cells match a cell that the second block gives.
  const auto& c = accepted(
      "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=3 NCHAR=5;\n"
      "FORMAT INTERLEAVE MATCHCHAR=.;\nMATRIX\n"
      "Alpha 01\nBeta .1.\nGamma ..1\n\n"
      "Alpha 210\nBeta .1\nGamma 0.\n;\nEND;\n");
  EXPECT_EQ(rows(c), "01210\n01211\n01100\n");
}

TEST_F(NexusTest, AMatchedCellTheFirstTaxonNeverGetsIsRefused) {
  EXPECT_EQ(check("#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=3;\n"
                  "FORMAT INTERLEAVE MATCHCHAR=.;\nMATRIX\nAlpha 01\nBeta ...\n;\nEND;\n"),
            "taxon 1 (Alpha) has 2 of 3 characters where the matrix ends at line 7");
}

struct SlipCase {
  const char* name;
  std::string format;
  std::string rows;
  std::string alphabet;
  std::string cells;
  std::vector<std::string> warnings;
};

class SlipTest : public NexusTest, public ::testing::WithParamInterface<SlipCase> {};

TEST_P(SlipTest, IsReadWithLenientAndRefusedWithout) {
  const SlipCase& test = GetParam();
  const std::string file = "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=4;\n" + test.format +
                           "\nMATRIX\n" + test.rows + ";\nEND;\n";
  const auto refusal = check(file);
  ASSERT_TRUE(refusal.has_value());
  EXPECT_TRUE(refusal->ends_with("; --lenient reads it")) << *refusal;
  ReadOptions lenient;
  lenient.lenient = true;
  const auto& c = accepted(file, lenient);
  EXPECT_EQ(c.description.alphabet, test.alphabet);
  EXPECT_EQ(rows(c), test.cells);
  EXPECT_EQ(c.description.warnings, test.warnings);
}

INSTANTIATE_TEST_SUITE_P(
    Files, SlipTest,
    ::testing::Values(
        SlipCase{"HyphenWhereGapIsAnother",
                 "FORMAT GAP=~;",
                 "A 0-1~\nB -1-0\n",
                 "0123456789",
                 "0-1-\n-1-0\n",
                 {"Warning: '-' is not the GAP '~'; read as a gap (--lenient)"}},
        SlipCase{"DigitMissingFromSymbols",
                 "FORMAT SYMBOLS=\"012349\";",
                 "A 0159\nB (45)5?0\n",
                 "0123459",
                 "0159\n(45)5?0\n",
                 {"Warning: '5' is not in SYMBOLS \"012349\"; read as a state (--lenient)"}},
        SlipCase{"StatesAddedAfterASetWasRead",
                 "FORMAT SYMBOLS=\"02\";",
                 "A (02)1B{12}\nB 0(02)1B\n",
                 "012B",
                 "(02)1B{12}\n0(02)1B\n",
                 {"Warning: '1' is not in SYMBOLS \"02\"; read as a state (--lenient)",
                  "Warning: 'B' is not in SYMBOLS \"02\"; read as a state (--lenient)"}}),
    testing::CaseName());

TEST_F(NexusTest, LenientReadsNoOtherFault) {
  ReadOptions lenient;
  lenient.lenient = true;
  // A long row that runs into the next name is no slip of declaration.
  EXPECT_EQ(check("#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=2;\nMATRIX\nA 011\nBeta 01\n;"
                  "\nEND;\n",
                  lenient),
            "taxon 2 (1), character 1, line 5: 'B' is not declared (states \"0123456789\" as no "
            "SYMBOLS are given, MISSING '?', no GAP); taxon 1 (A) may have more than 2 states");
  EXPECT_EQ(
      check("#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=1 NCHAR=2;\nMATRIX\nA 0#\n;\nEND;\n", lenient),
      "taxon 1 (A), character 2, line 4: '#' is not declared (states \"0123456789\" as no "
      "SYMBOLS are given, MISSING '?', no GAP)");
}

TEST_F(NexusTest, CanTurnGapsAndPolymorphismsIntoMissing) {
  const std::string file =
      "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=2 NCHAR=4; FORMAT GAP=-;\n"
      "MATRIX\nA 0-(01){12}\nB 1(0)-2\n;\nEND;\n";
  EXPECT_EQ(rows(accepted(file)), "0-(01){12}\n10-2\n");
  EXPECT_EQ(rows(accepted(file, ReadOptions{true, false})), "0?(01){12}\n10?2\n");
  const auto& c = accepted(file, ReadOptions{false, true});
  EXPECT_EQ(rows(c), "0-??\n10-2\n");
  EXPECT_TRUE(c.description.cellSets.empty());
}

}  // namespace
}  // namespace qelta
