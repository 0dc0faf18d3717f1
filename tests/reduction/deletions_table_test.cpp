// The tab-separated table of deletions.
#include "reduction/deletions_table.h"

#include <gtest/gtest.h>

namespace qelta {
namespace {

constexpr const char* kHeader =
    "taxon\tname\tclass\tretained\tretained_name\tsame_node\tall_retained\n";

TEST(DeletionsTableTest, OneLinePerDeletedTaxon) {
  TaxonReduction reduction;
  reduction.taxonCount = 5;
  reduction.deletions = {{2, 'C', 1, true, {1}}, {4, 'B', 3, false, {3, 5}}};
  reduction.retained = {1, 3, 5};
  EXPECT_EQ(renderDeletionsTable(reduction, {"Alpha", "Beta", "Gamma", "Delta", "Eps"}),
            std::string(kHeader) +
                "2\tBeta\tC\t1\tAlpha\tyes\t1\n"
                "4\tDelta\tB\t3\tGamma\tno\t3,5\n");
}

TEST(DeletionsTableTest, NothingDeletedGivesTheHeaderAlone) {
  TaxonReduction reduction;
  reduction.taxonCount = 2;
  reduction.retained = {1, 2};
  EXPECT_EQ(renderDeletionsTable(reduction, {"Alpha", "Beta"}), kHeader);
}

TEST(DeletionsTableTest, NamesCannotBreakTheColumns) {
  TaxonReduction reduction;
  reduction.taxonCount = 3;
  reduction.deletions = {{3, 'A', 1, true, {1}}};
  reduction.retained = {1, 2};
  // Names with tabs and line ends, and a taxon the names do not reach; names are trimmed as a
  // user sees them, so that one a legacy file begins with empty lines is the name alone.
  EXPECT_EQ(renderDeletionsTable(reduction, {"Homo\tsapiens\r\n", "B", "\r\n\r\n Beta"}),
            std::string(kHeader) + "3\tBeta\tA\t1\tHomo sapiens\tyes\t1\n");
}

}  // namespace
}  // namespace qelta
