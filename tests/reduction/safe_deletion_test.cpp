// Deletions are safe: on small random matrices of ordered and unordered characters, every
// shortest tree of the reduced matrix, with each deleted taxon put back beside its retained
// senior, is a shortest tree of the full matrix. Trees are searched exhaustively and their
// lengths counted on the matrix as read, so the test covers the recoding pass, the tables and
// the deletion rule together.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "equivalence/equivalence_table.h"
#include "equivalence/matrix_fixture.h"
#include "missing/census.h"
#include "recode/recoding.h"
#include "reduction/taxon_reduction.h"
#include "support/matrix_rows.h"

namespace qelta {
namespace {

// An unrooted binary tree: leaves 0..n-1 stand for taxa, internal nodes follow; each edge once.
struct Tree {
  int nodes = 0;
  std::vector<std::pair<int, int>> edges;
};

constexpr int kGap = 4;  // the gap as a state: index past "0" to "3"
constexpr int kUnknown = -1;
constexpr int kStates = 5;
constexpr int kFar = 1 << 20;

// The cells of one character by leaf, as states or kUnknown.
using Column = std::vector<int>;

// The nodes below leaf 0, each after its children, with the parent of each.
struct Postorder {
  std::vector<int> order;
  std::vector<int> parent;
  std::vector<std::vector<int>> children;
};

Postorder postorder(const Tree& tree) {
  std::vector<std::vector<int>> neighbours(static_cast<std::size_t>(tree.nodes));
  for (const auto& [a, b] : tree.edges) {
    neighbours[static_cast<std::size_t>(a)].push_back(b);
    neighbours[static_cast<std::size_t>(b)].push_back(a);
  }
  Postorder walk;
  walk.parent.assign(static_cast<std::size_t>(tree.nodes), -1);
  walk.children.resize(static_cast<std::size_t>(tree.nodes));
  std::vector<int> stack = {0};
  walk.parent[0] = 0;
  while (!stack.empty()) {
    const int v = stack.back();
    stack.pop_back();
    walk.order.push_back(v);
    for (const int w : neighbours[static_cast<std::size_t>(v)]) {
      if (walk.parent[static_cast<std::size_t>(w)] != -1) continue;
      walk.parent[static_cast<std::size_t>(w)] = v;
      walk.children[static_cast<std::size_t>(v)].push_back(w);
      stack.push_back(w);
    }
  }
  std::reverse(walk.order.begin(), walk.order.end());
  return walk;
}

// The length of one character: the cheapest states for the internal nodes (Sankoff), with the
// costs of the model: unordered states one step apart, ordered ones as far apart as their
// numbers, and a gap one step from every state.
int characterLength(const Postorder& walk, const Column& cells, bool ordered) {
  const auto step = [ordered](int from, int to) {
    if (from == to) return 0;
    if (from == kGap || to == kGap || !ordered) return 1;
    return std::abs(from - to);
  };
  std::vector<std::array<int, kStates>> cost(walk.parent.size());
  const int leaves = static_cast<int>(cells.size());
  for (const int v : walk.order) {
    auto& mine = cost[static_cast<std::size_t>(v)];
    mine.fill(0);
    if (v < leaves) {
      const int cell = cells[static_cast<std::size_t>(v)];
      for (int s = 0; s < kStates; ++s) {
        if (cell != kUnknown && cell != s) mine[static_cast<std::size_t>(s)] = kFar;
      }
    }
    for (const int w : walk.children[static_cast<std::size_t>(v)]) {
      const auto& child = cost[static_cast<std::size_t>(w)];
      for (int s = 0; s < kStates; ++s) {
        int best = kFar;
        for (int t = 0; t < kStates; ++t) {
          best = std::min(best, child[static_cast<std::size_t>(t)] + step(s, t));
        }
        mine[static_cast<std::size_t>(s)] += best;
      }
    }
  }
  return *std::min_element(cost[0].begin(), cost[0].end());
}

int treeLength(const Tree& tree, const std::vector<Column>& columns,
               const std::vector<bool>& ordered) {
  const Postorder walk = postorder(tree);
  int length = 0;
  for (std::size_t c = 0; c < columns.size(); ++c) {
    length += characterLength(walk, columns[c], ordered[c]);
  }
  return length;
}

// Adds leaf `leaf` on edge `edge`: the edge is split by a new internal node.
Tree withLeafOn(const Tree& tree, std::size_t edge, int leaf) {
  Tree grown = tree;
  const int middle = grown.nodes++;
  const auto [a, b] = grown.edges[edge];
  grown.edges[edge] = {a, middle};
  grown.edges.emplace_back(middle, b);
  grown.edges.emplace_back(middle, leaf);
  return grown;
}

// Every unrooted binary tree on leaves 0..n-1, internal nodes numbered from `firstInternal`.
void everyTree(const Tree& tree, int next, int leaves, std::vector<Tree>& trees) {
  if (next == leaves) {
    trees.push_back(tree);
    return;
  }
  for (std::size_t edge = 0; edge < tree.edges.size(); ++edge) {
    everyTree(withLeafOn(tree, edge, next), next + 1, leaves, trees);
  }
}

std::vector<Tree> allTrees(int leaves, int firstInternal) {
  Tree start;
  start.nodes = firstInternal;
  if (leaves == 1) return {start};
  if (leaves == 2) {
    start.edges = {{0, 1}};
    return {start};
  }
  start.nodes = firstInternal + 1;
  start.edges = {{0, firstInternal}, {1, firstInternal}, {2, firstInternal}};
  std::vector<Tree> trees;
  everyTree(start, 3, leaves, trees);
  return trees;
}

int stateOf(char cell) {
  if (cell == '?') return kUnknown;
  if (cell == '-') return kGap;
  return cell - '0';
}

TEST(SafeDeletionTest, ShortestReducedTreesWithTheDeletedTaxaBackAreShortest) {
  std::mt19937 generator(20261226);
  int deletionsChecked = 0;
  for (int round = 0; round < 240; ++round) {
    const int taxa = std::uniform_int_distribution<int>(4, round % 4 == 0 ? 8 : 7)(generator);
    const int characters = std::uniform_int_distribution<int>(2, 5)(generator);
    const bool gapsAsState = round % 3 == 2;
    static const std::string kSymbols[] = {"0012??", "001123?", "00112?-?"};
    const std::string& symbols = kSymbols[gapsAsState ? 2 : round % 2];
    std::vector<std::string> rows(static_cast<std::size_t>(taxa));
    for (std::string& row : rows) {
      for (int c = 0; c < characters; ++c) {
        row +=
            symbols[std::uniform_int_distribution<std::size_t>(0, symbols.size() - 1)(generator)];
      }
    }
    // Close relatives make for deletions: a row now and then copies another but for a "?".
    for (std::size_t t = 1; t < rows.size(); t += 2) {
      if (std::uniform_int_distribution<int>(0, 1)(generator) == 0) continue;
      rows[t] = rows[t - 1];
      rows[t][std::uniform_int_distribution<std::size_t>(0, rows[t].size() - 1)(generator)] = '?';
    }
    std::string types;
    std::vector<bool> ordered;
    for (int c = 0; c < characters; ++c) {
      const bool isOrdered = std::uniform_int_distribution<int>(0, 2)(generator) != 0;
      types += isOrdered ? 'O' : 'U';
      ordered.push_back(isOrdered);
    }
    SCOPED_TRACE(::testing::PrintToString(rows) + " " + types + (gapsAsState ? " gaps" : ""));

    testing::MatrixFixture fixture(rows);
    AnalysisContext& context = fixture.context();
    testing::setTypes(context, types);
    context.readOptions.gapsAsState = gapsAsState;
    takeOriginalCensus(context);
    context.originalTable = tabulateEquivalents(context, context.originalCensus);
    recodeCharacters(context);
    takeRecodedCensus(context);
    if (context.originalCensus.uninformativeComparisons !=
        context.recodedCensus.uninformativeComparisons) {
      context.recodedTable = tabulateEquivalents(context, context.recodedCensus);
    }
    const TaxonReduction reduction = reduceRunTaxa(context);
    if (reduction.deletions.empty()) continue;
    deletionsChecked += static_cast<int>(reduction.deletions.size());

    // The columns of the matrix as read, by leaf: the retained taxa are leaves 0..k-1 in
    // order, the deleted ones follow.
    std::vector<int> leafOf(static_cast<std::size_t>(taxa) + 1, -1);
    std::vector<int> taxonAt;
    for (const std::uint16_t taxon : reduction.retained) {
      leafOf[taxon] = static_cast<int>(taxonAt.size());
      taxonAt.push_back(taxon);
    }
    for (const TaxonDeletion& deletion : reduction.deletions) {
      leafOf[deletion.taxon] = static_cast<int>(taxonAt.size());
      taxonAt.push_back(deletion.taxon);
    }
    std::vector<Column> full(static_cast<std::size_t>(characters));
    for (int c = 0; c < characters; ++c) {
      for (const int taxon : taxonAt) {
        full[static_cast<std::size_t>(c)].push_back(
            stateOf(rows[static_cast<std::size_t>(taxon - 1)][static_cast<std::size_t>(c)]));
      }
    }
    const int kept = static_cast<int>(reduction.retained.size());
    std::vector<Column> reduced = full;
    for (Column& column : reduced) column.resize(static_cast<std::size_t>(kept));

    int shortestFull = std::numeric_limits<int>::max();
    for (const Tree& tree : allTrees(taxa, taxa)) {
      shortestFull = std::min(shortestFull, treeLength(tree, full, ordered));
    }
    const std::vector<Tree> reducedTrees = allTrees(kept, taxa);
    std::vector<int> lengths;
    for (const Tree& tree : reducedTrees) lengths.push_back(treeLength(tree, reduced, ordered));
    const int shortestReduced = *std::min_element(lengths.begin(), lengths.end());
    for (std::size_t k = 0; k < reducedTrees.size(); ++k) {
      if (lengths[k] != shortestReduced) continue;
      // Each deleted taxon goes back on the edge to its senior's leaf.
      Tree tree = reducedTrees[k];
      if (kept == 1) tree.nodes = taxa;
      for (const TaxonDeletion& deletion : reduction.deletions) {
        const int senior = leafOf[deletion.retained];
        const int leaf = leafOf[deletion.taxon];
        if (tree.edges.empty()) {
          tree.edges.emplace_back(senior, leaf);
          continue;
        }
        const auto edge = std::find_if(tree.edges.begin(), tree.edges.end(), [&](const auto& e) {
          return e.first == senior || e.second == senior;
        });
        ASSERT_NE(edge, tree.edges.end());
        tree = withLeafOn(tree, static_cast<std::size_t>(edge - tree.edges.begin()), leaf);
      }
      EXPECT_EQ(treeLength(tree, full, ordered), shortestFull);
    }
  }
  // The matrices must give the test something to check.
  EXPECT_GT(deletionsChecked, 100);
}

// The five taxa whose second character the old rule emptied: no taxon may go.
TEST(SafeDeletionTest, AnOrderedCharacterWithOneSharedStateKeepsItsTaxa) {
  testing::MatrixFixture fixture({"21", "20", "10", "02", "00"});
  AnalysisContext& context = fixture.context();
  testing::setTypes(context, "OO");
  takeOriginalCensus(context);
  context.originalTable = tabulateEquivalents(context, context.originalCensus);
  recodeCharacters(context);
  takeRecodedCensus(context);
  if (context.originalCensus.uninformativeComparisons !=
      context.recodedCensus.uninformativeComparisons) {
    context.recodedTable = tabulateEquivalents(context, context.recodedCensus);
  }
  EXPECT_EQ(reductionSummary(reduceRunTaxa(context)),
            "Safe taxonomic reduction: 0 of 5 taxa can be deleted");
}

}  // namespace
}  // namespace qelta
