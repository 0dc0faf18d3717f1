// Safe taxonomic reinsertion at size: 10,000 trees of 200 taxa, 500 unordered characters, 10
// deleted taxa put back, exactly and beside their seniors, on every core.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "reinsertion/reinsertion.h"
#include "reinsertion/state_coding.h"
#include "trees/tree.h"

namespace qelta {
namespace {

// Prepares a matrix, a list of deletions and a set of random trees, then times putting the deleted
// taxa back into all the trees. The matrix is coded once and the trees are built once; both modes
// then work on this same constant workload. Retained taxa carry the numbers 1 to 200 and the
// deleted ones follow directly, in the matrix as in the deletions.
constexpr int kRetained = 200;
constexpr int kDeleted = 10;
constexpr int kCharacters = 500;

struct Workload {
  StateCoding coding;
  std::vector<DeletedTaxon> deleted;
  std::vector<Tree> trees;
};

// Random rows of 4 states with 10% "?"; each deleted taxon (201 to 210) is a retained row
// with a fifth of its cells made "?", a C equivalent of it. The trees join the retained taxa
// at random, each a new random tree.
const Workload& workload() {
  // Built on the first call and shared afterwards, so both modes get identical input and the
  // costly setup stays outside the timed loop.
  static const Workload built = [] {
    Workload w;
    std::mt19937 random(26);
    std::uniform_int_distribution<int> percent(0, 99);
    CharacterMatrix matrix;
    matrix.resize(kRetained + kDeleted, kCharacters);
    for (int c = 1; c <= kCharacters; ++c) matrix.setType(c, CharacterType::Unordered);
    for (int t = 1; t <= kRetained; ++t) {
      for (int c = 1; c <= kCharacters; ++c) {
        matrix.setSymbol(t, c, percent(random) < 10 ? '?' : static_cast<char>('0' + random() % 4));
      }
    }
    for (int k = 0; k < kDeleted; ++k) {
      // Seniors are spaced 17 apart, from 1 to 154, so each deleted taxon has its own and none
      // exceeds kRetained.
      const int senior = 1 + k * 17;
      const int taxon = kRetained + 1 + k;
      for (int c = 1; c <= kCharacters; ++c) {
        // A cell is either "?" or the senior's own symbol, so the deleted row never holds a state
        // that its senior lacks. As the senior has about 10% "?" itself, the copy ends with about
        // 28%.
        matrix.setSymbol(taxon, c, percent(random) < 20 ? '?' : matrix.symbol(senior, c));
      }
      TaxonDeletion deletion;
      deletion.taxon = static_cast<std::uint16_t>(taxon);
      deletion.equivalenceClass = 'C';
      deletion.retained = static_cast<std::uint16_t>(senior);
      deletion.allRetained = {deletion.retained};
      w.deleted.push_back({deletion, false});
    }
    w.coding = codeStates(matrix, kCharacters, MatrixDescription{}, false);
    for (int t = 0; t < 10000; ++t) {
      Tree tree;
      // The root is node 0 and starts with taxa 1 to 3 as its children. Each further taxon adds
      // two nodes, a split and a leaf, so a finished tree has 4 + 2 * 197 = 398 nodes.
      tree.root = tree.addNode(-1);
      for (int k = 1; k <= 3; ++k) {
        tree.nodes[static_cast<std::size_t>(tree.addNode(0))].taxon = static_cast<std::uint16_t>(k);
      }
      for (int k = 4; k <= kRetained; ++k) {
        // Picks any node but the root; the new taxon joins on the branch above it.
        const auto node = static_cast<std::int32_t>(1 + random() % (tree.nodes.size() - 1));
        const std::int32_t parent = tree.nodes[static_cast<std::size_t>(node)].parent;
        const std::int32_t split = tree.addNode(parent);
        auto& siblings = tree.nodes[static_cast<std::size_t>(parent)].children;
        // addNode has appended the split to the parent's children, so it is taken off the end and
        // put in the chosen node's place. With children 1, 2, 3 and node 2 chosen, split 4 gives
        // 1, 4, 3; node 2 then moves below 4, beside the new leaf 5.
        siblings.pop_back();
        *std::find(siblings.begin(), siblings.end(), node) = split;
        tree.nodes[static_cast<std::size_t>(node)].parent = split;
        tree.nodes[static_cast<std::size_t>(split)].children.push_back(node);
        tree.nodes[static_cast<std::size_t>(tree.addNode(split))].taxon =
            static_cast<std::uint16_t>(k);
      }
      w.trees.push_back(std::move(tree));
    }
    return w;
  }();
  return built;
}

// Argument 0 runs the Exact mode and 1 the Senior mode. The limit of 1,000,000 trees leaves room
// for 100 results per input tree on average.
void BM_Reinsert10000TreesOf200Taxa(benchmark::State& state) {
  const Workload& w = workload();
  ReinsertionSettings settings;
  settings.mode = state.range(0) == 0 ? ReinsertMode::Exact : ReinsertMode::Senior;
  settings.maxTrees = 1000000;
  std::size_t out = 0;
  for (auto _ : state) {
    const Reinsertion result = reinsertTaxa(w.trees, w.deleted, w.coding, settings);
    out = result.trees.size();
    benchmark::DoNotOptimize(out);
  }
  state.counters["trees_out"] = static_cast<double>(out);
}
// Wall-clock time is used because the work is spread over threads, whose effort the main thread's
// CPU time would not show.
BENCHMARK(BM_Reinsert10000TreesOf200Taxa)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime()
    ->Iterations(1);

}  // namespace
}  // namespace qelta
