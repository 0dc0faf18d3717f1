// The report's closing section: the deletions in words, the retained taxa and the lines that
// tell how the run was made.
#include "reduction/closing_section.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equivalence/equivalence_table.h"
#include "equivalence/matrix_fixture.h"

namespace qelta {
namespace {

using testing::MatrixFixture;

// The expected texts spell out the whole layout, so both rules carry the CR LF that ends every
// line of the section.
constexpr const char* kRule = "==============================================================\r\n";
constexpr const char* kDash = "--------------------------------------------------------------\r\n";

// A test calls context() first, since section() goes through fixture_, which is null until then;
// it then changes fields of the context and takes the text. No test here takes two sections of one
// context.
class ClosingSectionTest : public ::testing::Test {
 protected:
  // A context whose last table is that of `rows`, named T1, T2, ...; the dialogue's run.
  AnalysisContext& context(const std::vector<std::string>& rows) {
    // A second call in the same test destroys the earlier fixture, so a reference got from the
    // earlier call must not be used after it.
    fixture_ = std::make_unique<MatrixFixture>(rows);
    AnalysisContext& c = fixture_->context();
    // The table is made here, before a test sets keptTaxa or other run fields, so those act on the
    // writing of the section and not on the table.
    c.originalTable = tabulateEquivalents(c, c.originalCensus);
    for (std::size_t t = 1; t <= rows.size(); ++t) {
      std::string name = "T";
      name += std::to_string(t);
      c.description.taxonNames.push_back(name);
    }
    // A fixed version, so that kDialogueRun can spell it out.
    c.run.version = "9.8.7";
    c.treatment = MultistateTreatment::AllUnordered;
    return c;
  }
  // Returns a copy, which stays valid when context() is called again.
  std::string section() {
    writeClosingSection(fixture_->context());
    return fixture_->report();
  }

  std::unique_ptr<MatrixFixture> fixture_;
};

// The run lines for a context left just as context() makes it; a test that changes the treatment
// or the choices of the run needs its own text.
constexpr const char* kDialogueRun =
    "Program: qelta3 9.8.7\r\n"
    "Started: dialogue\r\n"
    "Data file format: legacy\r\n"
    "Treatment: all unordered (answer 2 in the dialogue)\r\n"
    "Gaps: the symbol -, neither state nor missing (default)\r\n"
    "Polymorphic and uncertain cells: as they are, neither state nor missing (default)\r\n"
    "Kept on request: none\r\n";

// T3 equals T1, T2 differs from T1 only by its "?", and T5 fits both T1 and T4. T5 names 1 as its
// senior and lists 4 as the other; 2 and 3 fit it too but are deleted themselves, so they are not
// listed.
TEST_F(ClosingSectionTest, NamesEachDeletedTaxonItsSeniorAndTheRetainedTaxa) {
  context({"0101", "010?", "0101", "1100", "????"});
  EXPECT_EQ(section(), std::string("\r\n") + kRule + "Safe Taxonomic Reduction\r\n" + kRule +
                           "3 of 5 taxa can be deleted without changing the most parsimonious "
                           "trees of the others\r\n"
                           "Delete 2 (T2): C* of 1 (T1)\r\n"
                           "Delete 3 (T3): A* of 1 (T1)\r\n"
                           "Delete 5 (T5): C of 1 (T1); other retained seniors: 4\r\n"
                           "Retained: 2\r\n"
                           "1 4\r\n" +
                           kDash + "Run\r\n" + kDash + kDialogueRun + kRule);
}

TEST_F(ClosingSectionTest, SaysWhenNothingGoesAndWrapsLongListsAt75Columns) {
  // The bits of t, lowest first, make 40 different rows: t = 5 gives "101000". Six characters
  // allow 64 rows, so none repeats.
  std::vector<std::string> rows;
  for (int t = 0; t < 40; ++t) {
    std::string row(6, '0');
    for (int bit = 0; bit < 6; ++bit)
      row[static_cast<std::size_t>(bit)] = (t >> bit) & 1 ? '1' : '0';
    rows.push_back(row);
  }
  // A row of missing entries fits all 40 others, which makes it the one deletion with the longest
  // list of seniors.
  rows.emplace_back("??????");
  context(rows);
  const std::string text = section();
  EXPECT_NE(text.find("1 of 41 taxa can be deleted"), std::string::npos) << text;
  // The first line is exactly 75 columns up to "11", so 12 moves to the next. Lines that continue
  // a deletion start with four blanks, which count towards the 75; the retained list has no indent
  // and breaks after 28, at column 74, because " 29" would reach 77.
  EXPECT_NE(
      text.find("Delete 41 (T41): C of 1 (T1); other retained seniors: 2 3 4 5 6 7 8 9 10 11\r\n"
                "    12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 34 35\r\n"
                "    36 37 38 39 40\r\n"
                "Retained: 40\r\n"
                "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28\r\n"
                "29 30 31 32 33 34 35 36 37 38 39 40\r\n"),
      std::string::npos)
      << text;

  // These rows differ in both characters. The search starts with the rule so that the sentence
  // must follow the heading directly.
  context({"01", "10"});
  EXPECT_NE(
      section().find(std::string(kRule) + "No taxon can be deleted\r\nRetained: 2\r\n1 2\r\n"),
      std::string::npos);
}

// Taxon 1 goes although it has the lowest number, as its "?" fits the complete row of taxon 2.
TEST_F(ClosingSectionTest, WarnsOfTheDeletedOutgroupAndTellsTheKeptTaxa) {
  context({"01?1", "0101", "0101"});
  EXPECT_NE(section().find("Delete 1 (T1): C* of 2 (T2)\r\n"
                           "Delete 3 (T3): A* of 2 (T2)\r\n"
                           "Warning: taxon 1 (T1), the default outgroup of TNT and PAUP*, is "
                           "deleted; --keep 1 keeps it\r\n"
                           "Retained: 1\r\n"),
            std::string::npos);
  // With 1 and 3 kept, taxon 2 is the one to go, and the senior named is 3, its equal, not 1,
  // which has a missing entry.
  context({"01?1", "0101", "0101"}).run.keptTaxa = {1, 3};
  const std::string kept = section();
  EXPECT_NE(kept.find("Delete 2 (T2): A* of 3 (T3)\r\nRetained: 2\r\n1 3\r\n"), std::string::npos)
      << kept;
  EXPECT_NE(kept.find("Kept on request: 1 3\r\n"), std::string::npos);
  EXPECT_EQ(kept.find("Warning"), std::string::npos);
}

TEST_F(ClosingSectionTest, TablesTooLargeToKeepListNoDeletions) {
  // Two equal rows would give a deletion; with the flag set, one sentence replaces both the
  // deletions and the retained taxa, while the run lines still follow.
  context({"0101", "0101"}).equivalenceTablesCut = true;
  EXPECT_EQ(section(), std::string("\r\n") + kRule + "Safe Taxonomic Reduction\r\n" + kRule +
                           "The tables of equivalents are too large to keep: the deletions are "
                           "not listed\r\n" +
                           kDash + "Run\r\n" + kDash + kDialogueRun + kRule);
}

// Calls runLines directly, so the lines come without line ends and rules.
TEST_F(ClosingSectionTest, RunLinesOfACommandLine) {
  AnalysisContext& c = context({"01", "10"});
  c.run.startedByDialogue = false;
  // An argument with a blank or an apostrophe is quoted as for a shell: it's.txt becomes
  // 'it'\''s.txt', where the quotes close, an escaped apostrophe follows and the quotes open
  // again.
  c.run.arguments = {"--seed", "7", "--keep", "Homo sapiens", "it's.txt", "report.txt"};
  c.run.treatmentSource = ChoiceSource::Default;
  c.run.gapSource = ChoiceSource::Option;
  c.run.polymorphismSource = ChoiceSource::Option;
  c.readOptions.gapsAsMissing = true;
  c.readOptions.polymorphismsAsMissing = true;
  c.treatment = MultistateTreatment::Mixed;
  c.description.format = DataFormat::Nexus;
  c.description.declaresOrdering = true;
  // One warning already begins with "Warning: " and the other does not; both must come out with it
  // once.
  c.description.warnings = {"Warning: taxon 3 may be short of states", "a name was cut"};
  c.run.keptTaxa = {1};
  // The test's line appears because a result is set; the dialogue's run has none and so no such
  // line.
  RandomisationResult result;
  result.replicates = 99;
  result.seed = 7;
  c.randomisation = result;
  EXPECT_EQ(runLines(c),
            (std::vector<std::string>{
                "Program: qelta3 9.8.7",
                "Started: qelta3 --seed 7 --keep 'Homo sapiens' 'it'\\''s.txt' report.txt",
                "Data file format: NEXUS",
                "Warning: taxon 3 may be short of states",
                "Warning: a name was cut",
                "Treatment: mixed (default: the data file declares ordering)",
                "Ordering: the data file's TYPESET, CTYPE or DEFTYPE",
                "Gaps: missing entries (--gaps missing)",
                "Polymorphic and uncertain cells: missing entries (--polymorphisms missing)",
                "Kept on request: 1",
                "Randomisation test: 99 replicates, seed 7",
            }));
  c.description.declaresOrdering = false;
  c.description.format = DataFormat::Tnt;
  c.run.treatmentSource = ChoiceSource::Option;
  const std::vector<std::string> lines = runLines(c);
  EXPECT_EQ(lines[5], "Treatment: mixed (--treatment mixed)");
  EXPECT_EQ(lines[6], "Ordering: none declared by the data file, every character unordered");
}

}  // namespace
}  // namespace qelta
