// The guarantee of reinsertion against exhaustive search: on random matrices of 5 to 8 taxa,
// every most parsimonious tree of the full matrix is one of the trees that exact reinsertion
// makes of the most parsimonious trees of the reduced matrix, and every tree either mode makes
// is most parsimonious. Tree length is computed here on its own, state by state.
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "equivalence/equivalence_table.h"
#include "missing/census.h"
#include "recode/recoding.h"
#include "reduction/read_back.h"
#include "reduction/taxon_reduction.h"
#include "reinsertion/reinsertion.h"
#include "reinsertion/state_coding.h"

namespace qelta {
namespace {

constexpr int kStates = 3;  // "0" to "2"; the gap is state 3 of an unordered character
constexpr int kGapState = 3;
constexpr std::uint64_t kFar = std::numeric_limits<std::uint32_t>::max();

struct Matrix {
  std::vector<std::string> rows;  // cells as NEXUS writes them: "0", "?", "-", "(01)"
  std::vector<bool> ordered;
  // The recoding counts no gap as a state; a gap is scored as a state only where it does.
  bool gapIsState = false;
};

// The states a cell allows.
std::vector<int> statesOf(const std::string& cell, bool ordered, bool gapIsState) {
  if (cell == "?" || (cell == "-" && (ordered || !gapIsState))) {
    std::vector<int> all;
    for (int s = 0; s < (ordered ? kStates : kStates + 1); ++s) all.push_back(s);
    return all;
  }
  if (cell == "-") return {kGapState};
  std::vector<int> states;
  for (const char c : cell) {
    if (c >= '0' && c <= '9') states.push_back(c - '0');
  }
  if (ordered) {
    // An ordered character takes the range the states span.
    const int low = *std::min_element(states.begin(), states.end());
    const int high = *std::max_element(states.begin(), states.end());
    states.clear();
    for (int s = low; s <= high; ++s) states.push_back(s);
  }
  return states;
}

// Cells split into tokens: "0(12)?" gives "0", "(12)", "?".
std::vector<std::string> cellsOf(const std::string& row) {
  std::vector<std::string> cells;
  for (std::size_t k = 0; k < row.size(); ++k) {
    if (row[k] == '(') {
      const std::size_t close = row.find(')', k);
      cells.push_back(row.substr(k, close - k + 1));
      k = close;
    } else {
      cells.emplace_back(1, row[k]);
    }
  }
  return cells;
}

// The length of `tree` for the matrix: for each character, the least cost of each state at
// each node, children before parents, hard polytomies as they are.
std::uint64_t treeLength(const Tree& tree, const Matrix& matrix) {
  std::vector<std::vector<std::string>> cells;
  for (const std::string& row : matrix.rows) cells.push_back(cellsOf(row));
  const std::size_t characters = matrix.ordered.size();
  std::uint64_t length = 0;
  for (std::size_t c = 0; c < characters; ++c) {
    const bool ordered = matrix.ordered[c];
    const int states = ordered ? kStates : kStates + 1;
    std::vector<std::vector<std::uint64_t>> cost(tree.nodes.size());
    for (const std::int32_t node : postorder(tree)) {
      const TreeNode& at = tree.nodes[static_cast<std::size_t>(node)];
      auto& here = cost[static_cast<std::size_t>(node)];
      here.assign(static_cast<std::size_t>(states), 0);
      if (at.isLeaf()) {
        std::fill(here.begin(), here.end(), kFar);
        for (const int s : statesOf(cells[at.taxon - 1U][c], ordered, matrix.gapIsState)) {
          here[static_cast<std::size_t>(s)] = 0;
        }
        continue;
      }
      for (const std::int32_t child : at.children) {
        const auto& below = cost[static_cast<std::size_t>(child)];
        for (int s = 0; s < states; ++s) {
          std::uint64_t best = kFar;
          for (int t = 0; t < states; ++t) {
            const std::uint64_t step =
                ordered ? static_cast<std::uint64_t>(std::abs(s - t)) : (s == t ? 0U : 1U);
            best = std::min(best, below[static_cast<std::size_t>(t)] + step);
          }
          here[static_cast<std::size_t>(s)] += best;
        }
      }
    }
    const auto& top = cost[static_cast<std::size_t>(tree.root)];
    length += *std::min_element(top.begin(), top.end());
  }
  return length;
}

// Every unrooted binary tree on `taxa`, rooted at a node of three (fewer for fewer taxa).
std::vector<Tree> everyTree(const std::vector<std::uint16_t>& taxa) {
  Tree start;
  start.root = start.addNode(-1);
  if (taxa.size() == 1) {
    start.nodes[0].taxon = taxa[0];
    return {start};
  }
  for (std::size_t k = 0; k < std::min<std::size_t>(3, taxa.size()); ++k) {
    start.nodes[static_cast<std::size_t>(start.addNode(0))].taxon = taxa[k];
  }
  std::vector<Tree> trees{start};
  for (std::size_t k = 3; k < taxa.size(); ++k) {
    std::vector<Tree> grown;
    for (const Tree& tree : trees) {
      for (std::size_t node = 1; node < tree.nodes.size(); ++node) {
        Tree next = tree;
        const auto at = static_cast<std::int32_t>(node);
        const std::int32_t parent = next.nodes[node].parent;
        const std::int32_t split = next.addNode(-1);
        next.nodes[static_cast<std::size_t>(split)].parent = parent;
        auto& siblings = next.nodes[static_cast<std::size_t>(parent)].children;
        *std::find(siblings.begin(), siblings.end(), at) = split;
        next.nodes[node].parent = split;
        next.nodes[static_cast<std::size_t>(split)].children.push_back(at);
        next.nodes[static_cast<std::size_t>(next.addNode(split))].taxon = taxa[k];
        grown.push_back(std::move(next));
      }
    }
    trees = std::move(grown);
  }
  return trees;
}

std::vector<Tree> mostParsimonious(const std::vector<std::uint16_t>& taxa, const Matrix& matrix,
                                   std::uint64_t& least) {
  std::vector<Tree> best;
  least = kFar;
  for (Tree& tree : everyTree(taxa)) {
    const std::uint64_t length = treeLength(tree, matrix);
    if (length < least) {
      least = length;
      best.clear();
    }
    if (length == least) best.push_back(std::move(tree));
  }
  return best;
}

Matrix randomMatrix(std::mt19937& random, bool withOrdered) {
  std::uniform_int_distribution<int> taxaCount(5, 8);
  std::uniform_int_distribution<int> characterCount(4, 9);
  std::uniform_int_distribution<int> percent(0, 99);
  Matrix matrix;
  const int taxa = taxaCount(random);
  const int characters = characterCount(random);
  for (int c = 0; c < characters; ++c)
    matrix.ordered.push_back(withOrdered && percent(random) < 40);
  for (int t = 0; t < taxa; ++t) {
    std::string row;
    // Many rows copy an earlier one with cells made "?", so that there is something to delete.
    const bool copy = t > 0 && percent(random) < 50;
    const auto from = cellsOf(copy ? matrix.rows[static_cast<std::size_t>(
                                         std::uniform_int_distribution<int>(0, t - 1)(random))]
                                   : std::string());
    for (int c = 0; c < characters; ++c) {
      const int roll = percent(random);
      if (copy) {
        row += roll < 25 ? std::string("?") : from[static_cast<std::size_t>(c)];
      } else if (roll < 12) {
        row += '?';
      } else if (roll < 17) {
        row += '-';
      } else if (roll < 22) {
        row += "(01)";
      } else {
        row += static_cast<char>('0' + percent(random) % kStates);
      }
    }
    matrix.rows.push_back(row);
  }
  return matrix;
}

std::string nexusText(const Matrix& matrix) {
  std::string text = "#NEXUS\nBEGIN DATA; DIMENSIONS NTAX=";
  text += std::to_string(matrix.rows.size());
  text += " NCHAR=";
  text += std::to_string(matrix.ordered.size());
  text += "; FORMAT SYMBOLS=\"012\" MISSING=? GAP=-; MATRIX\n";
  for (std::size_t t = 0; t < matrix.rows.size(); ++t) {
    text += 't';
    text += std::to_string(t + 1);
    text += ' ';
    text += matrix.rows[t];
    text += '\n';
  }
  text += ";\nEND;\nBEGIN ASSUMPTIONS; TYPESET * t = unord: all";
  for (std::size_t c = 0; c < matrix.ordered.size(); ++c) {
    if (!matrix.ordered[c]) continue;
    text += text.back() == 'l' ? ", ord:" : "";
    text += ' ';
    text += std::to_string(c + 1);
  }
  text += "; END;\n";
  return text;
}

struct Analysed {
  std::unique_ptr<testing::ReadBack> read;
  TaxonReduction reduction;
  std::vector<DeletedTaxon> deleted;
  StateCoding coding;
  // The recoding changed a character that holds a polymorphism: its tally counts single states
  // only, so the change may alter the differences in length between trees, and the deletions
  // decided on the recoded matrix need not be safe for the matrix as read.
  bool recodedPolymorphicCharacter = false;
};

// The run's phases up to the deletions, as the command line takes them.
Analysed analyse(const Matrix& matrix) {
  Analysed analysed;
  analysed.read = testing::readBack(nexusText(matrix));
  EXPECT_TRUE(analysed.read->complete) << analysed.read->refusal << nexusText(matrix);
  AnalysisContext& context = analysed.read->context;
  const CharacterMatrix asRead = context.matrix;
  context.readOptions.gapsAsState = matrix.gapIsState;
  takeOriginalCensus(context);
  reportOriginalEquivalents(context);
  recodeCharacters(context);
  takeRecodedCensus(context);
  if (context.originalCensus.uninformativeComparisons !=
      context.recodedCensus.uninformativeComparisons) {
    reportRecodedEquivalents(context);
  }
  for (const RecodingChange& change : context.recodingChanges) {
    for (int taxon = 1; taxon <= context.taxonCount; ++taxon) {
      if (context.description.cellSet(asRead.symbol(taxon, change.character)) != nullptr) {
        analysed.recodedPolymorphicCharacter = true;
      }
    }
  }
  analysed.reduction = reduceTaxa(lastEquivalenceTable(context));
  analysed.deleted = deletedTaxa(analysed.reduction, lastEquivalenceTable(context));
  analysed.coding =
      codeStates(asRead, context.characterCount, context.description, matrix.gapIsState);
  return analysed;
}

// True when the guarantee was put to the test on the matrix.
bool checkGuarantee(const Matrix& matrix, const std::string& trace) {
  SCOPED_TRACE(trace);
  const Analysed analysed = analyse(matrix);
  if (analysed.reduction.deletions.empty() || analysed.recodedPolymorphicCharacter) return false;
  std::uint64_t reducedLeast = 0;
  const std::vector<Tree> found =
      mostParsimonious(analysed.reduction.retained, matrix, reducedLeast);

  // The taxa the trees end with: all but those with no informative data.
  std::vector<std::uint16_t> placed = analysed.reduction.retained;
  for (const DeletedTaxon& taxon : analysed.deleted) {
    if (!taxon.noInformativeData) placed.push_back(taxon.deletion.taxon);
  }
  std::sort(placed.begin(), placed.end());
  std::uint64_t least = 0;
  const std::vector<Tree> best = mostParsimonious(placed, matrix, least);

  for (const ReinsertMode mode : {ReinsertMode::Exact, ReinsertMode::Senior}) {
    ReinsertionSettings settings;
    settings.mode = mode;
    settings.threads = 1;
    const Reinsertion result = reinsertTaxa(found, analysed.deleted, analysed.coding, settings);
    EXPECT_FALSE(result.record.stoppedAtMaxTrees);
    std::set<std::string> shapes;
    for (const Tree& tree : result.trees) {
      shapes.insert(unrootedShape(tree));
      if (mode == ReinsertMode::Senior && taxaBelow(tree, tree.root) != placed) continue;
      EXPECT_EQ(taxaBelow(tree, tree.root), placed);
      EXPECT_EQ(treeLength(tree, matrix), least)
          << (mode == ReinsertMode::Exact ? "exact " : "senior ") << unrootedShape(tree);
    }
    if (mode == ReinsertMode::Senior) continue;
    for (const Tree& tree : best) {
      EXPECT_EQ(shapes.count(unrootedShape(tree)), 1U) << "not made: " << unrootedShape(tree);
    }
  }
  return true;
}

// Random matrices, as many as it takes to put the guarantee to the test `wanted` times.
void checkRandomMatrices(std::uint32_t seed, bool withOrdered, int wanted,
                         bool gapIsState = false) {
  std::mt19937 random(seed);
  int tested = 0;
  for (int round = 0; round < 40 * wanted && tested < wanted; ++round) {
    Matrix matrix = randomMatrix(random, withOrdered);
    matrix.gapIsState = gapIsState;
    std::string trace;
    for (const std::string& row : matrix.rows) trace += row + "\n";
    for (const bool ordered : matrix.ordered) trace += ordered ? 'o' : 'u';
    tested += checkGuarantee(matrix, trace) ? 1 : 0;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_EQ(tested, wanted);
}

TEST(BruteForceTest, EveryMostParsimoniousTreeMadeOnUnorderedCharacters) {
  checkRandomMatrices(20261226, false, 100);
}

TEST(BruteForceTest, EveryMostParsimoniousTreeMadeWithOrderedCharacters) {
  checkRandomMatrices(7, true, 40);
}

TEST(BruteForceTest, EveryMostParsimoniousTreeMadeWithGapsAsAState) {
  checkRandomMatrices(11, true, 40, true);
}

}  // namespace
}  // namespace qelta
