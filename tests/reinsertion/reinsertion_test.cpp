// Tests of putting the deleted taxa back on small trees: the leaves matched to the taxa and each
// fault named, the positions of least cost with their table, the senior's polytomy, the taxa
// left out, and the stop at the most trees allowed.
#include "reinsertion/reinsertion.h"

#include <gtest/gtest.h>

#include <string>

#include "reinsertion/placements_table.h"
#include "reinsertion/tree_taxa.h"
#include "trees/tree_reader.h"
#include "trees/tree_writer.h"

namespace qelta {
namespace {

// Six taxa over four unordered characters: 4 is 1 again, 5 knows only what 2 and 3 share.
const std::vector<std::string> kRows = {"0011", "1100", "1101", "0011", "11??", "0000"};
const std::vector<std::string> kNames = {"Alpha", "Beta", "Gamma", "Alpha_2", "Eps", "Delta"};

StateCoding coding() {
  CharacterMatrix matrix;
  matrix.resize(static_cast<int>(kRows.size()), 4);
  for (std::size_t t = 0; t < kRows.size(); ++t) {
    for (int c = 1; c <= 4; ++c) {
      matrix.setSymbol(static_cast<int>(t + 1), c, kRows[t][static_cast<std::size_t>(c - 1)]);
    }
  }
  for (int c = 1; c <= 4; ++c) matrix.setType(c, CharacterType::Unordered);
  return codeStates(matrix, 4, MatrixDescription{}, false);
}

TaxonReduction reduction() {
  TaxonReduction reduced;
  reduced.taxonCount = 6;
  reduced.retained = {1, 2, 3, 6};
  reduced.deletions = {{4, 'A', 1, true, {1}}, {5, 'C', 2, false, {2, 3}}};
  return reduced;
}

TreeFile treesOf(const std::string& text) {
  std::string error;
  auto file = readTreeFile(text, error);
  EXPECT_TRUE(file) << error;
  return *file;
}

TEST(ReinsertionTest, LeavesMatchTheTaxaOrTheFaultIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {"(Alpha,Beta,'Gamma',Delta);", ""},
      {"tread (0 (1 2 3));", ""},
      {"#NEXUS\nbegin trees; tree t = (1,(2,3),4); end;", ""},
      {"(Alpha,Beta,Gamma,Delta);\n(Alpha,Beta,Gamma,Theta);",
       "tree 2: label \"Theta\" names no taxon of the matrix"},
      {"(Alpha,Beta,Gamma,Delta,Eps);", "tree 1: label \"Eps\" names a deleted taxon"},
      {"(Alpha,Beta,(Gamma,Beta),Delta);", "tree 1: label \"Beta\" is there twice"},
      {"(Alpha,Gamma,Delta);", "tree 1: taxon 2 \"Beta\" is missing"},
      {"(Alpha_2,Beta,Gamma,Delta);", "tree 1: label \"Alpha 2\" names a deleted taxon"},
      {"tread (0 (1 4) 2);", "tree 1: taxon number 4 is not in the reduced matrix of 4 taxa"},
  };
  for (const auto& [text, expected] : cases) {
    TreeFile file = treesOf(text);
    EXPECT_EQ(matchTreeTaxa(file, kNames, reduction()), expected) << text;
  }
}

std::vector<DeletedTaxon> deleted() {
  std::vector<DeletedTaxon> taxa;
  for (const TaxonDeletion& deletion : reduction().deletions) taxa.push_back({deletion, false});
  return taxa;
}

TEST(ReinsertionTest, ExactPutsEachTaxonAtEveryPositionOfLeastCost) {
  TreeFile file = treesOf("((Alpha:1,Delta:1):1,(Beta:2,Gamma:3):1);");
  ASSERT_EQ(matchTreeTaxa(file, kNames, reduction()), "");
  const Reinsertion result = reinsertTaxa(file.trees, deleted(), coding(), {});
  EXPECT_EQ(renderTreeFile(TreeFormat::Newick, result.trees, kNames),
            "((((Alpha:0,Alpha_2:0):1,Delta:1):0,Eps:0):1,(Beta:2,Gamma:3):1);\n"
            "(((Alpha:0,Alpha_2:0):1,Delta:1):1,((Beta:0,Eps:0):2,Gamma:3):1);\n"
            "(((Alpha:0,Alpha_2:0):1,Delta:1):1,(Beta:2,(Gamma:0,Eps:0):3):1);\n");
  EXPECT_EQ(renderPlacementsTable(result.record, kNames),
            "tree\ttaxon\tname\tclass\tretained\tpositions\tplaced\twhere\n"
            "1\t4\tAlpha_2\tA\t1\t1\tyes\t1\n"
            "1\t5\tEps\tC\t2\t3\tyes\t*\n");
  EXPECT_EQ(reinsertionSummary(result.record),
            "Safe taxonomic reinsertion: 1 trees in, 3 trees out; 2 taxa put back, 0 left out");
}

TEST(ReinsertionTest, SeniorModeMakesOnePolytomyAndLeavesOutSeniorsApart) {
  TreeFile file = treesOf("((Alpha,Beta),(Gamma,Delta));\n((Alpha,Delta),(Beta,Gamma));");
  ASSERT_EQ(matchTreeTaxa(file, kNames, reduction()), "");
  std::vector<DeletedTaxon> taxa = deleted();
  taxa.push_back({{7, 'B', 1, false, {1}}, false});
  taxa.push_back({{8, 'C', 1, false, {1}}, true});
  std::vector<std::string> names = kNames;
  names.insert(names.end(), {"Zeta", "Eta"});
  ReinsertionSettings settings;
  settings.mode = ReinsertMode::Senior;
  const Reinsertion result = reinsertTaxa(file.trees, taxa, coding(), settings);
  EXPECT_EQ(renderTreeFile(TreeFormat::Newick, result.trees, names),
            "(((Alpha,Alpha_2,Zeta),Beta),(Gamma,Delta));\n"
            "(((Alpha,Alpha_2,Zeta),Delta),((Beta,Eps),Gamma));\n");
  EXPECT_EQ(renderPlacementsTable(result.record, names),
            "tree\ttaxon\tname\tclass\tretained\tpositions\tplaced\twhere\n"
            "1\t4\tAlpha_2\tA\t1\t1\tyes\t1\n"
            "1\t5\tEps\tC\t2\t0\tno: several seniors apart\t\n"
            "1\t7\tZeta\tB\t1\t1\tyes\t1\n"
            "1\t8\tEta\tC\t1\t0\tno: no informative data\t\n"
            "2\t4\tAlpha_2\tA\t1\t1\tyes\t1\n"
            "2\t5\tEps\tC\t2\t1\tyes\t2\n"
            "2\t7\tZeta\tB\t1\t1\tyes\t1\n"
            "2\t8\tEta\tC\t1\t0\tno: no informative data\t\n");
  EXPECT_EQ(reinsertionSummary(result.record),
            "Safe taxonomic reinsertion: 2 trees in, 2 trees out; 2 taxa put back, 2 left out");
}

TEST(ReinsertionTest, StopsAtTheMostTreesAllowed) {
  TreeFile file = treesOf("(Alpha,Beta,Gamma,Delta);\n(Alpha,Gamma,Beta,Delta);\n");
  ASSERT_EQ(matchTreeTaxa(file, kNames, reduction()), "");
  ReinsertionSettings settings;
  settings.maxTrees = 1;
  const Reinsertion result = reinsertTaxa(file.trees, deleted(), coding(), settings);
  EXPECT_EQ(result.trees.size(), 1U);
  EXPECT_TRUE(result.record.stoppedAtMaxTrees);
  EXPECT_EQ(result.record.treesOut, 1U);
}

}  // namespace
}  // namespace qelta
