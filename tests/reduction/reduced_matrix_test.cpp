// The reduced matrix in each format: whole files for small matrices, cells that a format cannot
// hold, and legacy files read back through the reader cell for cell.
#include "reduction/reduced_matrix.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "reduction/read_back.h"
#include "support/case_names.h"
#include "support/matrix_rows.h"

namespace qelta {
namespace {

using testing::readBack;

// A matrix as read, with its description, from rows of cells.
struct Source {
  // The first row sets the number of characters, so all rows must have the same length. Names are
  // T1, T2, ... until a test replaces them.
  explicit Source(const std::vector<std::string>& rows, DataFormat format)
      : matrix(std::make_unique<CharacterMatrix>()) {
    description.format = format;
    characterCount = rows.empty() ? 0 : static_cast<std::uint16_t>(rows[0].size());
    testing::setRows(*matrix, rows);
    for (std::size_t t = 0; t < rows.size(); ++t) {
      description.taxonNames.push_back("T" + std::to_string(t + 1));
    }
  }
  // Takes the numbers, from 1, of the taxa to write. A matrix that cannot be written gives no text
  // and fills `error`; tests of refusals use this form.
  std::optional<std::string> render(const std::vector<std::uint16_t>& taxa, std::string& error) {
    return renderReducedMatrix({*matrix, characterCount, description, taxa}, error);
  }
  // For matrices that must be writable: a refusal is recorded as a failure with its message, and
  // the empty text returned lets the test go on without reading an empty optional.
  std::string render(const std::vector<std::uint16_t>& taxa) {
    std::string error;
    const std::optional<std::string> text = render(taxa, error);
    EXPECT_TRUE(text.has_value()) << error;
    return text.value_or("");
  }

  std::unique_ptr<CharacterMatrix> matrix;
  std::uint16_t characterCount = 0;
  // Tests fill this in between construction and render(), which hands it over as it stands at the
  // call.
  MatrixDescription description;
};

// The first line counts the taxa written, 3 of the 4, and then the characters. The title follows
// the counts with its own leading blank, and the ordered characters are numbered from 1.
TEST(LegacyMatrixTest, CountsTitleRowsAndOrderedList) {
  Source source({"0120", "0?2A", "01-0", "0120"}, DataFormat::Legacy);
  source.description.title = " Four taxa, one deleted";
  source.description.taxonNames = {"Alpha", "Beta", "Gamma", "Delta"};
  source.description.declaresOrdering = true;
  source.description.declaredTypes = {CharacterType::Unordered, CharacterType::Ordered,
                                      CharacterType::Ordered, CharacterType::Unordered};
  EXPECT_EQ(source.render({1, 2, 3}),
            "3 4 Four taxa, one deleted\r\n"
            "Alpha 0120\r\n"
            "Beta 0?2A\r\n"
            "Gamma 01-0\r\n"
            "ordered\r\n"
            "2 3\r\n");
}

// An empty name leaves a row that begins with the blank before its cells. Without declared
// ordering nothing follows the rows.
TEST(LegacyMatrixTest, NoTitleNoOrderingAndOddNames) {
  Source source({"01", "10", "11"}, DataFormat::Legacy);
  // A one-blank name is kept as none; line ends that two empty lines put into a name go.
  source.description.taxonNames = {"", "\r\nGamma", "Delta"};
  EXPECT_EQ(source.render({1, 2}),
            "2 2\r\n"
            " 01\r\n"
            "Gamma 10\r\n");
}

// The list breaks after 20 numbers, so 45 characters take three lines: 1 to 20, 21 to 40 and 41 to
// 45.
TEST(LegacyMatrixTest, LongOrderedListWraps) {
  Source source({std::string(45, '0')}, DataFormat::Legacy);
  source.description.declaresOrdering = true;
  source.description.declaredTypes.assign(45, CharacterType::Ordered);
  std::string expected = "1 45\r\nT1 " + std::string(45, '0') + "\r\nordered\r\n";
  for (int line = 0; line < 3; ++line) {
    for (int k = 1; k <= 20 && line * 20 + k <= 45; ++k) {
      expected += std::to_string(line * 20 + k);
      expected += (k == 20 || line * 20 + k == 45) ? "\r\n" : " ";
    }
  }
  EXPECT_EQ(source.render({1}), expected);
}

// The message counts taxa and characters from 1 and gives the taxon's name, so the user can find
// the cell.
TEST(LegacyMatrixTest, CellThatCannotBeWrittenIsRefused) {
  Source source({"01", "1 "}, DataFormat::Legacy);
  std::string error;
  EXPECT_FALSE(source.render({1, 2}, error).has_value());
  EXPECT_EQ(error,
            "taxon 2 (T2), character 2: a blank, tab, line end or end-of-file mark cannot be "
            "written as a symbol of a legacy data file");
}

// A state's place in this string is its bit in a CellSet: "0" is bit 0, "A" bit 10 and "U" bit 30.
constexpr const char* kTntStates = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

// The fields with defaults come last so that a case can stop after `ordered`; it then keeps the
// names T1, T2, ... and has no sets.
struct RoundTripCase {
  const char* name;
  DataFormat format;
  std::vector<std::string> rows;
  std::vector<std::uint16_t> taxa;
  std::string title;
  bool ordered;
  std::string alphabet = "012345";
  std::vector<std::string> names = {};
  std::vector<CellSet> cellSets = {};
};

// GoogleTest calls this to show the parameter, so a failure gives the case's name and not a dump
// of its bytes.
void PrintTo(const RoundTripCase& test, std::ostream* out) {
  *out << test.name;
}

class RoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

// Writes the chosen taxa, reads the text back with the program's own reader and compares cells,
// names, title and ordering with the source.
TEST_P(RoundTripTest, ReadsBackCellForCell) {
  const RoundTripCase& test = GetParam();
  Source source(test.rows, test.format);
  source.description.title = test.title;
  source.description.alphabet = test.alphabet;
  source.description.cellSets = test.cellSets;
  if (!test.names.empty()) source.description.taxonNames = test.names;
  if (test.ordered) {
    source.description.declaresOrdering = true;
    // Every third character is ordered, so a file of four characters has 3 ordered and 1, 2 and 4
    // unordered, and both types occur.
    for (std::uint16_t c = 1; c <= source.characterCount; ++c) {
      source.description.declaredTypes.push_back(c % 3 == 0 ? CharacterType::Ordered
                                                            : CharacterType::Unordered);
    }
  }
  const std::string written = source.render(test.taxa);
  const auto back = readBack(written);
  // Stops here on a refusal, as does a wrong count below, because the comparisons index the rows
  // and names that were read.
  ASSERT_TRUE(back->complete) << back->refusal << "\n" << written;
  const AnalysisContext& read = back->context;
  EXPECT_EQ(read.description.format, test.format);
  ASSERT_EQ(read.taxonCount, test.taxa.size());
  ASSERT_EQ(read.characterCount, source.characterCount);
  // The file numbers its taxa anew: with taxa {1, 3}, the second row read is compared with row 3
  // of the source.
  for (std::size_t k = 0; k < test.taxa.size(); ++k) {
    std::string expected;
    for (int c = 1; c <= source.characterCount; ++c) {
      // Sets are compared by their states, not by their symbols, since the reader may number them
      // otherwise than the source did.
      expected +=
          testing::ReadBack::cellText(source.description, source.matrix->symbol(test.taxa[k], c));
    }
    EXPECT_EQ(back->row(static_cast<int>(k + 1)), expected);
    EXPECT_EQ(read.description.taxonNames[k], source.description.taxonNames[test.taxa[k] - 1U]);
  }
  // The title of a NEXUS file goes into a bracketed comment and is not expected back.
  EXPECT_EQ(read.description.title, test.format == DataFormat::Nexus ? "" : test.title);
  EXPECT_EQ(read.description.declaresOrdering, test.ordered);
  EXPECT_EQ(read.description.declaredTypes, source.description.declaredTypes);
}

// The symbol \x80 stands for the first entry of cellSets and \x81 for the second, so {false,
// 0b011} over "012" is (01) and {true, 0b110} is {12}. A hexadecimal escape takes in every hex
// digit after it, so a cell such as 0 or A right after \x80 needs a split string literal.
const RoundTripCase kRoundTrips[] = {
    {"legacy_binary_with_title",
     DataFormat::Legacy,
     {"0101", "0?01", "1100"},
     {1, 3},
     " A title",
     false},
    {"legacy_other_symbols_and_ordering",
     DataFormat::Legacy,
     {"0A-2?5", "x2?10Z", "5-4?3#"},
     {2, 3},
     "",
     true},
    {"legacy_one_taxon_left", DataFormat::Legacy, {"012", "012"}, {1}, "\tTabbed title", true},
    {"legacy_long_rows",
     DataFormat::Legacy,
     {std::string(600, '3'), std::string(300, '?') + std::string(300, '1')},
     {1, 2},
     "",
     true},
    {"nexus_sets_gaps_and_ordering",
     DataFormat::Nexus,
     {"01\x80-", "1?2\x81", "0111", "2\x81\x80?"},
     {1, 2, 4},
     "",
     true,
     "012",
     {"Carabus", "Homo sapiens", "Apis", "O'Brien"},
     {{false, 0b011}, {true, 0b110}}},
    {"nexus_plain",
     DataFormat::Nexus,
     {"01", "10", "1?"},
     {2, 3},
     "",
     false,
     "01",
     {"a", "B_c", "123"}},
    {"tnt_title_polymorphism_and_ccode",
     DataFormat::Tnt,
     {"0A\x80-", "V?1\x80", "0000"},
     {1, 2},
     "Ants and bees",
     true,
     kTntStates,
     {"Formica", "Apis", "Bombus"},
     {{false, 0b1000000000000000000000000000011}}},
    {"tnt_long_names",
     DataFormat::Tnt,
     {"01", "10"},
     {1, 2},
     "",
     false,
     kTntStates,
     {std::string(40, 'n'), std::string(33, 'm')}},
    {"tnt_decimal_states",
     DataFormat::Tnt,
     {"0123456789", "9876543210"},
     {2},
     "",
     false,
     kTntStates},
};

INSTANTIATE_TEST_SUITE_P(Cases, RoundTripTest, ::testing::ValuesIn(kRoundTrips),
                         qelta::testing::CaseName());

TEST(NexusMatrixTest, DeclaredFormatSetsAndTypeSet) {
  Source source({"01\x80-", "1?2\x81", "0111"}, DataFormat::Nexus);
  // Square brackets would end or nest the comment that holds the title, so they become round ones.
  source.description.title = "Beetles [2024]";
  // A name with a blank or an apostrophe is quoted, with each apostrophe inside doubled. Cells
  // start two blanks after the longest written name: 'Homo sapiens' takes 14 columns with its
  // quotes, so all rows start at the 17th column after the tab.
  source.description.taxonNames = {"Carabus", "Homo sapiens", "O'Brien's"};
  source.description.alphabet = "012";
  // The matrix holds "?" for a missing entry, and the file writes the declared symbol instead: row
  // 2 comes out as 1N2{12}.
  source.description.missingSymbol = 'N';
  source.description.cellSets = {{false, 0b011}, {true, 0b110}};
  source.description.declaresOrdering = true;
  // Neighbours of one type join into a range: 1, 2 and 4 ordered give "1-2 4".
  source.description.declaredTypes = {CharacterType::Ordered, CharacterType::Ordered,
                                      CharacterType::Unordered, CharacterType::Ordered};
  EXPECT_EQ(source.render({1, 2, 3}),
            "#NEXUS\n"
            "[Beetles (2024)]\n"
            "\n"
            "BEGIN DATA;\n"
            "\tDIMENSIONS NTAX=3 NCHAR=4;\n"
            "\tFORMAT DATATYPE=STANDARD SYMBOLS=\"012\" MISSING=N GAP=-;\n"
            "\tMATRIX\n"
            "\tCarabus         01(01)-\n"
            "\t'Homo sapiens'  1N2{12}\n"
            "\t'O''Brien''s'   0111\n"
            "\t;\n"
            "END;\n"
            "\n"
            "BEGIN ASSUMPTIONS;\n"
            "\tTYPESET * UNTITLED = ord: 1-2 4, unord: 3;\n"
            "END;\n");
}

// Both "a" and "A" are states, which calls for RESPECTCASE. No cell is a gap, so no GAP is
// declared; a name of digits alone is quoted, while an underscore needs no quotes.
TEST(NexusMatrixTest, PlainFileAndCaseOfSymbols) {
  Source source({"aA", "?b"}, DataFormat::Nexus);
  source.description.taxonNames = {"123", "x_y"};
  source.description.alphabet = "aAb";
  EXPECT_EQ(source.render({1, 2}),
            "#NEXUS\n"
            "\n"
            "BEGIN DATA;\n"
            "\tDIMENSIONS NTAX=2 NCHAR=2;\n"
            "\tFORMAT DATATYPE=STANDARD RESPECTCASE SYMBOLS=\"aAb\" MISSING=?;\n"
            "\tMATRIX\n"
            "\t'123'  aA\n"
            "\tx_y    ?b\n"
            "\t;\n"
            "END;\n");
}

// TNT wants the number of characters before that of taxa, the reverse of the legacy file, and its
// title stands between apostrophes, so those inside it are dropped. The alphabet of 32 states
// brings the nstates line, which the files with ten states below lack.
TEST(TntMatrixTest, TitleRowsPolymorphismsAndCcode) {
  Source source({"0A\x80-", "V?1\x80"}, DataFormat::Tnt);
  source.description.title = "Ants 'n' bees";
  source.description.taxonNames = {"Formica", "Apis"};
  source.description.alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
  source.description.cellSets = {{false, 0b1000000000000000000000000000011}};
  source.description.declaresOrdering = true;
  // TNT numbers characters from 0, so the first and fourth are "0 3" and the unordered pair
  // between them is the range "1.2".
  source.description.declaredTypes = {CharacterType::Ordered, CharacterType::Unordered,
                                      CharacterType::Unordered, CharacterType::Ordered};
  EXPECT_EQ(source.render({1, 2}),
            "nstates 32;\n"
            "xread\n"
            "'Ants n bees'\n"
            "4 2\n"
            "Formica 0A[01U]-\n"
            "Apis V?1[01U]\n"
            ";\n"
            "ccode + 0 3 - 1.2;\n"
            "proc /;\n");
}

// The length of the longest name, 40, is declared before the matrix is read. A blank would end a
// name, so it becomes an underscore.
TEST(TntMatrixTest, LongNamesAndDecimalStates) {
  const std::string longName(40, 'n');
  Source source({"01", "10"}, DataFormat::Tnt);
  source.description.taxonNames = {longName, "Two words"};
  source.description.alphabet = "0123456789";
  EXPECT_EQ(source.render({1, 2}),
            "taxname +40;\nxread\n2 2\n" + longName + " 01\nTwo_words 10\n;\nproc /;\n");
}

TEST(NexusMatrixTest, MissingAsAHyphenWithoutGapsDeclaresNoGap) {
  Source source({"0-", "1A"}, DataFormat::Nexus);
  // The "-" of the row would be a gap; made missing, it leaves no gap in the matrix, and the file
  // can use "-" for missing without declaring it twice.
  source.matrix->setSymbol(1, 2, kMissing);
  source.description.alphabet = "01A";
  source.description.missingSymbol = '-';
  EXPECT_EQ(source.render({1, 2}),
            "#NEXUS\n\nBEGIN DATA;\n\tDIMENSIONS NTAX=2 NCHAR=2;\n"
            "\tFORMAT DATATYPE=STANDARD SYMBOLS=\"01A\" MISSING=-;\n\tMATRIX\n"
            "\tT1  0-\n\tT2  1A\n\t;\nEND;\n");
  // A missing symbol that is another case of a state keeps the cases apart.
  source.description.missingSymbol = 'a';
  EXPECT_NE(source.render({1, 2}).find("RESPECTCASE SYMBOLS=\"01A\" MISSING=a;"),
            std::string::npos);
}

// `types` has one letter for each character, O for ordered and U for unordered; `declaration` is a
// piece that the written file must contain.
struct TypesCase {
  const char* name;
  DataFormat format;
  std::string types;
  std::string declaration;
};

void PrintTo(const TypesCase& test, std::ostream* out) {
  *out << test.name;
}

class ReducedTypesTest : public ::testing::TestWithParam<TypesCase> {};

// The types of the analysis stand in the file, whatever the data file declared.
TEST_P(ReducedTypesTest, AreThoseTheAnalysisUsed) {
  const TypesCase& test = GetParam();
  Source source({"0120", "2101"}, test.format);
  source.description.declaresOrdering = true;
  // The data file declares everything ordered, so a U in the result can only have come from the
  // types set in the matrix.
  source.description.declaredTypes.assign(4, CharacterType::Ordered);
  testing::setTypes(*source.matrix, test.types);
  const std::string text = source.render({1, 2});
  EXPECT_NE(text.find(test.declaration), std::string::npos) << text;
  const auto back = readBack(text);
  ASSERT_TRUE(back->complete) << back->refusal;
  std::string read;
  // What the reader finds declared in the written file is turned back into letters. This catches
  // extra numbers that the search for the declaration would let pass.
  for (const CharacterType type : back->context.description.declaredTypes) {
    read += type == CharacterType::Ordered ? 'O' : 'U';
  }
  EXPECT_EQ(read, test.types);
}

// Legacy and NEXUS files count characters from 1 and TNT from 0, so the ordered 2 and 4 of "UOUO"
// are 1 and 3 in ccode. With no ordered character the legacy file still has its "ordered" line,
// with no numbers after it.
const TypesCase kTypes[] = {
    {"legacy_all_ordered", DataFormat::Legacy, "OOOO", "\r\nordered\r\n1 2 3 4\r\n"},
    {"legacy_all_unordered", DataFormat::Legacy, "UUUU", "\r\nordered\r\n"},
    {"legacy_mixed", DataFormat::Legacy, "UOOU", "\r\nordered\r\n2 3\r\n"},
    {"nexus_all_ordered", DataFormat::Nexus, "OOOO", "TYPESET * UNTITLED = ord: 1-4;"},
    {"nexus_all_unordered", DataFormat::Nexus, "UUUU", "TYPESET * UNTITLED = unord: 1-4;"},
    {"nexus_mixed", DataFormat::Nexus, "OUUO", "TYPESET * UNTITLED = ord: 1 4, unord: 2-3;"},
    {"tnt_all_ordered", DataFormat::Tnt, "OOOO", "ccode + 0.3;"},
    {"tnt_all_unordered", DataFormat::Tnt, "UUUU", "ccode - 0.3;"},
    {"tnt_mixed", DataFormat::Tnt, "UOUO", "ccode + 1 3 - 0 2;"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ReducedTypesTest, ::testing::ValuesIn(kTypes),
                         qelta::testing::CaseName());

// Only a leading "&" is replaced; one inside a name stays.
TEST(TntMatrixTest, ANameThatWouldMarkABlockIsWrittenApart) {
  Source source({"01", "10"}, DataFormat::Tnt);
  source.description.taxonNames = {"&one", "t&wo"};
  source.description.alphabet = "0123456789";
  EXPECT_EQ(source.render({1, 2}), "xread\n2 2\n_one 01\nt&wo 10\n;\nproc /;\n");
}

struct UnwritableCase {
  const char* name;
  DataFormat format;
  std::string cell;
  const char* error;
};

void PrintTo(const UnwritableCase& test, std::ostream* out) {
  *out << test.name;
}

class UnwritableCellTest : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableCellTest, IsRefusedNamingTheCell) {
  // The "0" before the cell can be written in every format, so the refusal must name character 2.
  Source source({"0" + GetParam().cell}, GetParam().format);
  source.description.alphabet = "01";
  // Bit 2 asks for a third state, but the alphabet has two. The case with \x80 uses this set; the
  // others do not refer to it.
  source.description.cellSets = {{false, 0b100}};
  std::string error;
  EXPECT_FALSE(source.render({1}, error).has_value());
  EXPECT_EQ(error, GetParam().error);
}

// What is refused depends on the format: "#" is no TNT state, yet the legacy round trip above
// writes it as it is.
const UnwritableCase kUnwritable[] = {
    {"nexus_unknown_symbol", DataFormat::Nexus, "7",
     "taxon 1 (T1), character 2: the symbol '7' is no state of the file"},
    {"nexus_set_beyond_alphabet", DataFormat::Nexus, "\x80",
     "taxon 1 (T1), character 2: a set holds a state beyond the 2 of the file"},
    {"tnt_unknown_symbol", DataFormat::Tnt, "#",
     "taxon 1 (T1), character 2: the symbol '#' is no state of the file"},
    {"legacy_end_of_file_mark", DataFormat::Legacy, "\x1a",
     "taxon 1 (T1), character 2: a blank, tab, line end or end-of-file mark cannot be written "
     "as a symbol of a legacy data file"},
};

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableCellTest, ::testing::ValuesIn(kUnwritable),
                         qelta::testing::CaseName());

}  // namespace
}  // namespace qelta
