// The deletion rule on small matrices, one per case, and on random matrices against the rule
// worked out from the rows themselves.
#include "reduction/taxon_reduction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "equivalence/equivalence_table.h"
#include "equivalence/matrix_fixture.h"
#include "missing/census.h"
#include "recode/recoding.h"
#include "reduction/read_back.h"
#include "reduction/reduced_matrix.h"
#include "support/case_names.h"

namespace qelta {
namespace {

using testing::MatrixFixture;

// "2 C* by 1 (1,3); kept 1 3": each deleted taxon, the class and "*" of its pair with the
// lowest retained senior, that senior and all of them; then the retained taxa.
std::string describe(const TaxonReduction& reduction) {
  std::string text;
  for (const TaxonDeletion& deletion : reduction.deletions) {
    text += std::to_string(deletion.taxon);
    text += ' ';
    text += deletion.equivalenceClass;
    text += deletion.sameNode ? "* by " : " by ";
    text += std::to_string(deletion.retained);
    text += " (";
    for (std::size_t k = 0; k < deletion.allRetained.size(); ++k) {
      if (k > 0) text += ',';
      text += std::to_string(deletion.allRetained[k]);
    }
    text += "); ";
  }
  // Each retained number brings its own leading space, so an empty reduction ends in plain "kept",
  // as the case no_taxa expects.
  text += "kept";
  for (const std::uint16_t taxon : reduction.retained) {
    text += ' ';
    text += std::to_string(taxon);
  }
  return text;
}

// Reduces the rows as read, with no recoding pass in between, so an expected text can be worked
// out from the rows alone.
TaxonReduction reductionOf(const std::vector<std::string>& rows,
                           const std::vector<std::uint16_t>& kept = {}) {
  MatrixFixture fixture(rows);
  return reduceTaxa(tabulateEquivalents(fixture.context(), fixture.context().originalCensus), kept);
}

// `kept` holds taxon numbers from 1 and stands last with a default, so that cases without kept
// taxa can leave it out.
struct RuleCase {
  const char* name;
  std::vector<std::string> rows;
  const char* expected;
  std::vector<std::uint16_t> kept = {};
};

// GoogleTest finds this overload by its name and prints a parameter through it; otherwise it would
// fall back to dumping the bytes of the struct.
void PrintTo(const RuleCase& test, std::ostream* out) {
  *out << test.name;
}

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

TEST_P(RuleTest, DeletesWhatTheTableAllows) {
  EXPECT_EQ(describe(reductionOf(GetParam().rows, GetParam().kept)), GetParam().expected);
}

const RuleCase kRuleCases[] = {
    {"identical_rows_keep_the_first",
     {"0101", "1100", "0101", "0101"},
     "3 A* by 1 (1); 4 A* by 1 (1); kept 1 2"},
    {"rows_equal_with_missing_in_both", {"01?1", "01?1"}, "2 B* by 1 (1); kept 1"},
    {"chain_of_c_pairs_keeps_the_top",
     {"0???", "01??", "011?", "0110"},
     "1 C* by 4 (4); 2 C* by 4 (4); 3 C* by 4 (4); kept 4"},
    {"all_missing_taxon_names_lowest_retained",
     {"010?", "0101", "????", "1100"},
     "1 C* by 2 (2); 3 C by 2 (2,4); kept 2 4"},
    {"d_pair_deletes_neither", {"01?1", "0?11"}, "kept 1 2"},
    {"e_pair_deletes_the_index", {"01?1", "0111"}, "1 C* by 2 (2); kept 2"},
    {"deleted_taxa_stand_for_nobody",
     {"0101", "010?", "0101"},
     "2 C* by 1 (1); 3 A* by 1 (1); kept 1"},
    {"seniors_equal_to_each_other", {"0?", "01", "01"}, "1 C* by 2 (2); 3 A* by 2 (2); kept 2"},
    {"nothing_to_delete", {"0011", "0101", "1100"}, "kept 1 2 3"},
    {"one_taxon", {"01"}, "kept 1"},
    {"no_taxa", {}, "kept"},
    {"kept_junior_of_a_c_pair", {"0101", "010?", "1100"}, "kept 1 2 3", {2}},
    {"kept_later_member_of_an_identical_pair_keeps_the_earlier_out",
     {"0101", "1100", "0101"},
     "1 A* by 3 (3); kept 2 3",
     {3}},
    {"two_kept_members_of_an_identical_set",
     {"0101", "0101", "0101"},
     "1 A* by 2 (2,3); kept 2 3",
     {3, 2}},
    {"kept_taxon_in_the_middle_of_a_chain",
     {"0???", "01??", "011?", "0110"},
     "1 C by 2 (2,4); 3 C* by 4 (4); kept 2 4",
     {2}},
    {"every_taxon_kept", {"0101", "0101", "010?"}, "kept 1 2 3", {1, 2, 3}},
    {"kept_numbers_outside_the_table_are_passed_over",
     {"0101", "0101"},
     "2 A* by 1 (1); kept 1",
     {0, 9}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RuleTest, ::testing::ValuesIn(kRuleCases), testing::CaseName());

TEST(TaxonReductionTest, RecodedTableAddsDeletions) {
  // Taxon 2's lone "1" in character 4 is an autapomorphy: the recoding makes it missing, and
  // only then does taxon 1 stand for taxon 2.
  MatrixFixture fixture({"0000", "0001", "1110", "1110", "0100"});
  AnalysisContext& context = fixture.context();
  takeOriginalCensus(context);
  // Tabulated before recodeCharacters runs on the same context; afterwards the rows as read could
  // no longer be compared with the recoded ones.
  const TaxonReduction asRead = reduceTaxa(tabulateEquivalents(context, context.originalCensus));
  recodeCharacters(context);
  takeRecodedCensus(context);
  const TaxonReduction recoded = reduceTaxa(tabulateEquivalents(context, context.recodedCensus));
  EXPECT_EQ(describe(asRead), "4 A* by 3 (3); kept 1 2 3 5");
  // Taxon 4 changes from A to B, the letter for equal rows with missing cells in both: the
  // recoding leaves missing cells in 3 and 4 as well, not just in taxon 2.
  EXPECT_EQ(describe(recoded), "2 B* by 1 (1); 4 B* by 3 (3); kept 1 3 5");
}

TEST(TaxonReductionTest, DecidedOnTheLastTableOfTheRun) {
  MatrixFixture fixture({"01", "01"});
  AnalysisContext& context = fixture.context();
  context.originalTable = {{1, 0, {{2, 'A', true, false}}}, {2, 0, {{1, 'A', true, false}}}};
  // Addresses are compared, so returning a copy or the other table with equal contents would fail.
  EXPECT_EQ(&lastEquivalenceTable(context), &context.originalTable);
  // The presence of a recoded table decides, not what it holds: this one lists no equivalents and
  // must still replace the original, which would delete a taxon.
  context.recodedTable = EquivalenceTable{{1, 0, {}}, {2, 0, {}}};
  EXPECT_EQ(&lastEquivalenceTable(context), &*context.recodedTable);
}

TEST(TaxonReductionTest, SummarySaysHowManyGo) {
  // Taxon 2 equals taxon 1, and taxon 3 is missing only a cell that taxon 1 knows, so both go.
  EXPECT_EQ(reductionSummary(reductionOf({"0101", "0101", "0?01"})),
            "Safe taxonomic reduction: 2 of 3 taxa can be deleted");
  EXPECT_EQ(reductionSummary(reductionOf({"01", "10"})),
            "Safe taxonomic reduction: 0 of 2 taxa can be deleted");
}

TEST(TaxonReductionTest, WarnsWhenTheDefaultOutgroupIsDeleted) {
  const std::vector<std::string> names = {" Outgroup\r\n", "Alpha"};
  // Taxon 2 knows the third character where taxon 1 does not, so taxon 1 goes. The name is
  // expected without its leading blank and line end.
  EXPECT_EQ(outgroupWarning(reductionOf({"01?1", "0101"}), names),
            "Warning: taxon 1 (Outgroup), the default outgroup of TNT and PAUP*, is deleted; "
            "--keep 1 keeps it");
  // Two ways to no warning: taxon 1 is kept by request, or the row with the missing cell is taxon
  // 2 and taxon 1 stays anyway.
  EXPECT_EQ(outgroupWarning(reductionOf({"01?1", "0101"}, {1}), names), "");
  EXPECT_EQ(outgroupWarning(reductionOf({"0101", "01?1"}), names), "");
}

TEST(TaxonReductionTest, TaxonWithoutRetainedSeniorIsKept) {
  // No classification writes this table (2 and 3 standing only for each other as C), but a
  // taxon must never be deleted with nobody left to stand for it.
  const EquivalenceTable table = {
      {1, 0, {}},
      {2, 0, {{3, 'C', false, false}}},
      {3, 0, {{2, 'C', false, false}}},
  };
  EXPECT_EQ(describe(reduceTaxa(table)), "kept 1 2 3");
}

// The rule worked out from the rows, without the classification: j goes, unless it is kept,
// when a row before it (kept rows first, then by number) equals it cell for cell, or some row
// agrees with it wherever j is known and is known where j is not.
std::vector<bool> deletedByRows(const std::vector<std::string>& rows,
                                const std::vector<std::uint16_t>& kept) {
  // Flags are indexed by taxon number, with slot 0 unused, while rows are indexed from 0; hence
  // the + 1 throughout. Kept numbers are not checked here and must lie within 1 to rows.size().
  std::vector<bool> isKept(rows.size() + 1, false);
  for (const std::uint16_t taxon : kept) isKept[taxon] = true;
  // With three rows and taxon 3 kept, before(2, 0) is true and before(0, 2) is false; between two
  // kept or two unkept rows the lower index comes first.
  const auto before = [&](std::size_t i, std::size_t j) {
    return isKept[i + 1] != isKept[j + 1] ? isKept[i + 1] : i < j;
  };
  std::vector<bool> deleted(rows.size() + 1, false);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    for (std::size_t j = 0; j < rows.size(); ++j) {
      if (i == j || isKept[j + 1]) continue;
      bool covers = true;
      bool knowsMore = false;
      for (std::size_t c = 0; c < rows[i].size(); ++c) {
        const char a = rows[i][c];
        const char b = rows[j][c];
        // A cell missing in i but known in j also fails here, since the symbols differ. Gaps and
        // polymorphic codes are compared like any other symbol.
        if (b != kMissing && a != b) covers = false;
        if (b == kMissing && a != kMissing) knowsMore = true;
      }
      // Covering without knowing more means the rows are equal, and the order then lets just one
      // of them survive. Row i may be deleted itself: covering carries through a chain, so the
      // retained row at its end covers j too.
      if (covers && (knowsMore || before(i, j))) deleted[j + 1] = true;
    }
  }
  return deleted;
}

// Looks up j in the row of i, which relies on the table holding its rows in taxon order; null
// means that i does not list j. The pointer refers into `table` and is valid only as long as that
// is.
const EquivalentEntry* findEntry(const EquivalenceTable& table, int i, int j) {
  for (const EquivalentEntry& entry : table[static_cast<std::size_t>(i - 1)].equivalents) {
    if (entry.taxon == j) return &entry;
  }
  return nullptr;
}

constexpr DataFormat kFormats[] = {DataFormat::Legacy, DataFormat::Nexus, DataFormat::Tnt};

TEST(TaxonReductionTest, RandomMatricesFollowTheRule) {
  // The fixed seed repeats the same matrices on each run, so a failing round can be reproduced.
  std::mt19937 generator(20261222);
  for (int round = 0; round < 120; ++round) {
    const int taxa = std::uniform_int_distribution<int>(1, 12)(generator);
    const int characters = std::uniform_int_distribution<int>(1, 6)(generator);
    // Few symbols and many "?" make for many equivalents; gaps and polymorphisms now and then.
    static const std::string kSymbols[] = {"01??", "0?", "01?-\x80"};
    // The same round % 3 picks the format below, so the polymorphic code occurs only in TNT rounds
    // and legacy rounds never need a cell set.
    const std::string& symbols = kSymbols[round % 3];
    std::vector<std::string> rows(static_cast<std::size_t>(taxa));
    for (std::string& row : rows) {
      for (int c = 0; c < characters; ++c) {
        row +=
            symbols[std::uniform_int_distribution<std::size_t>(0, symbols.size() - 1)(generator)];
      }
    }
    SCOPED_TRACE(::testing::PrintToString(rows));
    // Every other round keeps a random set of taxa.
    std::vector<std::uint16_t> kept;
    // Even rounds leave the loop at once with nothing kept; in odd ones each taxon is kept with a
    // chance of one in four. As 2 and 3 share no factor, each format is met both with and without
    // kept taxa.
    for (int taxon = 1; taxon <= taxa && round % 2 == 1; ++taxon) {
      if (std::uniform_int_distribution<int>(0, 3)(generator) == 0) {
        kept.push_back(static_cast<std::uint16_t>(taxon));
      }
    }
    // The result must not depend on the order in which kept taxa are given.
    std::shuffle(kept.begin(), kept.end(), generator);
    MatrixFixture fixture(rows);
    const EquivalenceTable table =
        tabulateEquivalents(fixture.context(), fixture.context().originalCensus);
    const TaxonReduction reduction = reduceTaxa(table, kept);

    const std::vector<bool> expected = deletedByRows(rows, kept);
    std::vector<bool> deleted(rows.size() + 1, false);
    for (const TaxonDeletion& deletion : reduction.deletions) deleted[deletion.taxon] = true;
    EXPECT_EQ(deleted, expected);
    EXPECT_EQ(reduction.deletions.size() + reduction.retained.size(), rows.size());

    for (const TaxonDeletion& deletion : reduction.deletions) {
      // Must be an assertion that stops the test, because front() on an empty vector is undefined.
      ASSERT_FALSE(deletion.allRetained.empty());
      EXPECT_EQ(deletion.retained, deletion.allRetained.front());
      for (const std::uint16_t senior : deletion.allRetained) {
        EXPECT_FALSE(deleted[senior]);
        const EquivalentEntry* entry = findEntry(table, senior, deletion.taxon);
        ASSERT_NE(entry, nullptr);
        // The entry is read from the senior's row. D deletes neither taxon and E deletes the row's
        // own, so neither letter can justify deleting the listed one.
        EXPECT_NE(std::string("ABC").find(entry->equivalenceClass), std::string::npos);
      }
      const EquivalentEntry* first = findEntry(table, deletion.retained, deletion.taxon);
      EXPECT_EQ(first->equivalenceClass, deletion.equivalenceClass);
      EXPECT_EQ(first->sameNode, deletion.sameNode);
    }
    for (const std::uint16_t taxon : kept) EXPECT_FALSE(deleted[taxon]);
    // The opposite direction: a taxon that stays must have had no reason to go. Kept taxa are
    // skipped, since they stay whatever the table says.
    for (const std::uint16_t retained : reduction.retained) {
      if (std::find(kept.begin(), kept.end(), retained) != kept.end()) continue;
      for (int i = 1; i <= taxa; ++i) {
        if (i == retained) continue;
        const EquivalentEntry* entry = findEntry(table, i, retained);
        if (entry == nullptr) continue;
        EXPECT_NE(entry->equivalenceClass, 'C');
        const bool keptBefore = std::find(kept.begin(), kept.end(), i) != kept.end();
        // An A or B entry in a later, unkept row is allowed, because there the later taxon is the
        // one to go.
        if (i < retained || keptBefore) {
          EXPECT_EQ(std::string("AB").find(entry->equivalenceClass), std::string::npos);
        }
      }
    }

    // The reduced matrix in each format reads back as the retained rows.
    const AnalysisContext& context = fixture.context();
    MatrixDescription description = context.description;
    description.format = kFormats[round % 3];
    // Bits 0 and 1 select the first two symbols of the alphabet, so the set stands for states 0
    // and 1.
    if (description.format != DataFormat::Legacy) description.cellSets = {{false, 0b11}};
    if (description.format == DataFormat::Nexus) description.alphabet = "01";
    if (description.format == DataFormat::Tnt) {
      description.alphabet = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
    }
    std::string error;
    const std::optional<std::string> reduced = renderReducedMatrix(
        {context.matrix, context.characterCount, description, reduction.retained}, error);
    ASSERT_TRUE(reduced.has_value()) << error;
    const auto back = testing::readBack(*reduced);
    ASSERT_TRUE(back->complete) << back->refusal << "\n" << *reduced;
    ASSERT_EQ(back->context.taxonCount, reduction.retained.size());
    for (std::size_t k = 0; k < reduction.retained.size(); ++k) {
      std::string retainedRow;
      // Expected cells pass through cellText with the same description, since a set code is not
      // written as its raw character. With taxa 2 and 4 retained, k = 1 compares rows[3] with row
      // 2 of the matrix read back.
      for (const char cell : rows[reduction.retained[k] - 1U]) {
        retainedRow += testing::ReadBack::cellText(description, cell);
      }
      EXPECT_EQ(back->row(static_cast<int>(k + 1)), retainedRow);
    }
  }
}

}  // namespace
}  // namespace qelta
