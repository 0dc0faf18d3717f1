// The recoding pass: which cells of a character change, and the report lines it writes.
#include "recode/recoding.h"

#include <gtest/gtest.h>

#include <vector>

#include "recode/recode_fixture.h"

namespace qelta {
namespace {

using testing::Column;
using testing::RecodeFixture;

// Checks the recoding of single characters and of a whole matrix by comparing the cells and the
// exact report text. Each table case becomes a matrix of 13 equal columns of which one is recoded,
// so a change to a neighbour would show. States are first renumbered without gaps, which writes no
// report line; then states held by one taxon are merged or made missing according to the
// character's type, or the whole column becomes "?".
constexpr CharacterType kOrdered = CharacterType::Ordered;
constexpr CharacterType kUnordered = CharacterType::Unordered;
constexpr CharacterType kUnspecified = CharacterType::Unspecified;

// The report is compared whole, with its "\r\n" endings; an empty one means that nothing may be
// written even if cells were renumbered.
struct ColumnCase {
  const char* note;
  const char* before;  // one symbol per taxon
  CharacterType type;
  const char* after;
  const char* report;
};

// The case column is character 12 of 13; the other twelve hold the same cells and are left alone.
constexpr int kCaseCharacter = 12;
// One column follows the case column, so both neighbours are watched; the two-digit number also
// checks how the report writes it.
constexpr int kCharacters = 13;

// Ordered characters move a lowest or highest state held once to its neighbour: "0112231" becomes
// "1112221". A middle state held once stays, as in "00122". Unordered ones turn each state held
// once into "?", provided two states are shared; "01222" shares only one and is lost whole.
// Renumbering comes first: "13135" is read as "01012", and then the last 2 becomes 1. Unspecified
// characters are renumbered but not merged.
TEST(RecodingTest, OneCharacter) {
  const ColumnCase cases[] = {
      {"ordered rule 1", "1101222", kOrdered, "1111222", " Recoded T3 C12 -> 1\r\n"},
      {"ordered rule 2", "00211", kOrdered, "00111", " Recoded T3 C12 -> 1\r\n"},
      {"ordered rule 3", "0011223", kOrdered, "0011222", " Recoded T7 C12 -> 2\r\n"},
      {"ordered rule 4", "400112233", kOrdered, "300112233", " Recoded T1 C12 -> 3\r\n"},
      {"ordered rule 5", "00112345", kOrdered, "00112344", " Recoded T8 C12 -> 4\r\n"},
      {"ordered, both ends held once", "0112231", kOrdered, "1112221",
       " Recoded T1 C12 -> 1\r\n Recoded T6 C12 -> 2\r\n"},
      {"ordered, both ends held once, other taxon order", "3112210", kOrdered, "2112211",
       " Recoded T1 C12 -> 2\r\n Recoded T7 C12 -> 1\r\n"},
      {"ordered, middle state held once", "00122", kOrdered, "00122", ""},
      {"ordered, renumbered then recoded", "13135", kOrdered, "01011", " Recoded T5 C12 -> 1\r\n"},
      {"ordered, gap below the highest state", "0011225", kOrdered, "0011222",
       " Recoded T7 C12 -> 2\r\n"},
      {"ordered, two states", "0101", kOrdered, "0101", ""},
      {"unordered, lowest state held once", "11022", kUnordered, "11?22",
       " Recoded T3 C12 -> ?\r\n"},
      {"unordered, middle state held once", "00122", kUnordered, "00?22",
       " Recoded T3 C12 -> ?\r\n"},
      {"unordered, three of five states held once", "2013014", kUnordered, "?01?01?",
       " Recoded T1 C12 -> ?\r\n Recoded T4 C12 -> ?\r\n Recoded T7 C12 -> ?\r\n"},
      {"unordered, two-digit taxon", "111122223330", kUnordered, "11112222333?",
       " Recoded T12 C12 -> ?\r\n"},
      {"unordered, renumbered then recoded", "5533?4", kUnordered, "2200??",
       " Recoded T6 C12 -> ?\r\n"},
      {"unordered, two states", "0011", kUnordered, "0011", ""},
      {"unordered, states held by 1, 1 and 3 taxa", "01222", kUnordered, "?????",
       " Character 12 is parsimony uninformative\r\n"},
      {"two states, one held once", "00001", kOrdered, "?????",
       " Character 12 is parsimony uninformative\r\n"},
      {"one state for every taxon", "111", kUnordered, "???",
       " Character 12 is parsimony uninformative\r\n"},
      {"all missing", "???", kOrdered, "???", " Character 12 is parsimony uninformative\r\n"},
      {"no state symbol", "a?-", kUnordered, "???", " Character 12 is parsimony uninformative\r\n"},
      {"other symbols go only with the whole column", "0x0?", kOrdered, "????",
       " Character 12 is parsimony uninformative\r\n"},
      {"single taxon", "0", kOrdered, "?", " Character 12 is parsimony uninformative\r\n"},
      {"renumbered, nothing written", "24?4-2", kOrdered, "01?1-0", ""},
      {"unspecified, renumbered, nothing recoded", "01133", kUnspecified, "01122", ""},
      {"ordered keeps missing and other symbols", "0x11?22", kOrdered, "1x11?22",
       " Recoded T1 C12 -> 1\r\n"},
      {"unordered keeps missing and other symbols", "0x11?22", kUnordered, "?x11?22",
       " Recoded T1 C12 -> ?\r\n"},
  };
  for (const ColumnCase& c : cases) {
    SCOPED_TRACE(c.note);
    // All columns hold the case's cells, so recoding the wrong one would change cells that are
    // compared below.
    const std::vector<Column> columns(kCharacters, Column{c.before, c.type});
    RecodeFixture fixture(columns);
    AnalysisContext& context = fixture.context();
    recodeCharacter(context, kCaseCharacter);
    EXPECT_EQ(fixture.column(kCaseCharacter), c.after);
    EXPECT_EQ(fixture.report(), c.report);
    for (int character = 1; character <= kCharacters; ++character) {
      // Recoding changes cells but must leave the type alone, even for a column made wholly
      // missing.
      EXPECT_EQ(context.matrix.type(character), c.type);
      if (character != kCaseCharacter) {
        EXPECT_EQ(fixture.column(character), c.before);
      }
    }
  }
}

// Ordered characters are judged by their thresholds: uninformative exactly when every
// threshold has at most one taxon on one of its sides. Gaps, when they count as a state, are
// one more state outside the order.
TEST(RecodingTest, OrderedThresholdsAndGapsAsAState) {
  // For "00012" the threshold above 0 has three taxa below and two above, so the character is
  // informative and the 2 joins the 1. For "01112" both thresholds split one taxon from four, and
  // the column is lost. "0123" shares no state, yet its middle threshold splits two from two. With
  // gaps as a state, "0012-" keeps its cells through the threshold above 0, while "0001-" has only
  // three against one there and becomes missing.
  const struct {
    const char* note;
    const char* before;
    CharacterType type;
    // The same cells can end differently: "00-1-0" is uninformative when gaps are mere symbols,
    // but keeps its 0 and gap cells when they count, because then two states are shared.
    bool gapsAsState;
    const char* after;
    const char* report;
  } cases[] = {
      {"one shared state, the two taxa above it grouped save a step", "00012", kOrdered, false,
       "00011", " Recoded T5 C12 -> 1\r\n"},
      {"the same unordered stays uninformative", "00012", kUnordered, false, "?????",
       " Character 12 is parsimony uninformative\r\n"},
      {"one taxon on one side of each threshold", "01112", kOrdered, false, "?????",
       " Character 12 is parsimony uninformative\r\n"},
      {"two states each held once at both ends", "011223", kOrdered, false, "111222",
       " Recoded T1 C12 -> 1\r\n Recoded T6 C12 -> 2\r\n"},
      {"every state held once", "0123", kOrdered, false, "1122",
       " Recoded T1 C12 -> 1\r\n Recoded T4 C12 -> 2\r\n"},
      {"renumbered before the ends merge", "2224?5", kOrdered, false, "0001?1",
       " Recoded T6 C12 -> 1\r\n"},
      {"the second character of the five taxa", "10020", kOrdered, false, "10010",
       " Recoded T4 C12 -> 1\r\n"},
      {"two shared states, ordered", "0011", kOrdered, false, "0011", ""},
      {"a gap as a symbol counts for nothing", "00-1-0", kUnordered, false, "??????",
       " Character 12 is parsimony uninformative\r\n"},
      {"a gap as a state is shared with another taxon", "00-1-0", kUnordered, true, "00-?-0",
       " Recoded T4 C12 -> ?\r\n"},
      {"a gap held once is an autapomorphy", "0011-", kUnordered, true, "0011?",
       " Recoded T5 C12 -> ?\r\n"},
      {"unspecified with gaps as a state", "00-1-0", kUnspecified, true, "00-1-0", ""},
      {"ordered with a shared gap and a shared state keeps its cells", "00-1-0", kOrdered, true,
       "00-1-0", ""},
      {"ordered, no state shared and a gap", "0123-", kOrdered, true, "?????",
       " Character 12 is parsimony uninformative\r\n"},
      {"ordered, only the gap shared", "--012", kOrdered, true, "?????",
       " Character 12 is parsimony uninformative\r\n"},
      {"ordered, one shared state, a lone gap, an informative threshold", "0012-", kOrdered, true,
       "0012-", ""},
      {"ordered, one shared state, a lone gap, no informative threshold", "0001-", kOrdered, true,
       "?????", " Character 12 is parsimony uninformative\r\n"},
      {"ordered, a lone gap and a state two steps from the shared one", "002-", kOrdered, true,
       "001-", ""},
      {"ordered, renumbered around a gap", "33-55-", kOrdered, true, "00-11-", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.note);
    const std::vector<Column> columns(kCharacters, Column{c.before, c.type});
    RecodeFixture fixture(columns);
    AnalysisContext& context = fixture.context();
    // Must be set before the recoding, which reads it from the context.
    context.readOptions.gapsAsState = c.gapsAsState;
    recodeCharacter(context, kCaseCharacter);
    EXPECT_EQ(fixture.column(kCaseCharacter), c.after);
    EXPECT_EQ(fixture.report(), c.report);
    // The pass over every character tallies the columns its own way and must agree.
    RecodeFixture whole(columns);
    // A second context with its own option, since the first one has already been recoded.
    whole.context().readOptions.gapsAsState = c.gapsAsState;
    recodeCharacters(whole.context());
    EXPECT_EQ(whole.column(kCaseCharacter), c.after);
  }
}

// Gives each character its own cells and type, so that the order of the report can be seen. Lines
// go by character and then by taxon, not by state: in character 5 the highest state stands at T1
// and the lowest at T2, and T1 comes first. Character 3 only goes from "335533" to "001100" and
// has no line.
TEST(RecodingTest, WholeMatrixReportsInCharacterThenTaxonOrder) {
  RecodeFixture fixture({
      {"001112", kOrdered},      // "2" held once: T6
      {"111111", kUnordered},    // uninformative
      {"335533", kUnordered},    // renumbered only
      {"012200", kUnordered},    // "1" held once: T2
      {"301122", kOrdered},      // "3" and "0" held once: T1, T2
      {"0?0?1?", kUnspecified},  // uninformative
  });
  AnalysisContext& context = fixture.context();
  recodeCharacters(context);
  EXPECT_EQ(fixture.report(),
            " Recoded T6 C1 -> 1\r\n"
            " Character 2 is parsimony uninformative\r\n"
            " Recoded T2 C4 -> ?\r\n"
            " Recoded T1 C5 -> 2\r\n"
            " Recoded T2 C5 -> 1\r\n"
            " Character 6 is parsimony uninformative\r\n");
  const char* const expected[] = {"001111", "??????", "001100", "0?2200", "211122", "??????"};
  // Characters count from 1, the array from 0.
  for (int character = 1; character <= 6; ++character) {
    EXPECT_EQ(fixture.column(character), expected[character - 1]) << "character " << character;
  }
}

}  // namespace
}  // namespace qelta
