// The trees are independent of each other: they are spread over the cores in batches, and the
// results joined in input order, so the output is the same with any number of threads. A tree
// that grows into many is cut at the trees still allowed, so memory stays bounded.
#include "reinsertion/reinsertion.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <unordered_set>

#include "reinsertion/position_scores.h"

namespace qelta {

namespace {

// Writes the taxa in the order given, so 3, 7 and 12 become "3,7,12". An empty list gives an empty
// text.
std::string joined(const std::vector<std::uint16_t>& taxa) {
  std::string text;
  for (const std::uint16_t taxon : taxa) {
    if (!text.empty()) text += ',';
    text += std::to_string(taxon);
  }
  return text;
}

// Fills in what is known before any tree is searched. Whether the taxon was placed, where, at how
// many positions or why not is left to the caller.
TaxonPlacement placementOf(std::uint32_t tree, const DeletedTaxon& taxon) {
  TaxonPlacement placement;
  placement.tree = tree;
  placement.taxon = taxon.deletion.taxon;
  placement.equivalenceClass = taxon.deletion.equivalenceClass;
  placement.retained = taxon.deletion.retained;
  return placement;
}

// One worker fills a result, and the joining loop in reinsertTaxa later moves its contents out.
// shapes runs parallel to trees, and placements has one entry per deleted taxon in the order of
// the deleted list; the joining loop relies on both.
struct TreeResult {
  std::vector<Tree> trees;
  std::vector<std::string> shapes;  // of each tree, made by the worker
  std::vector<TaxonPlacement> placements;
  bool cut = false;
};

// Works breadth-first: the frontier holds the trees grown so far, and each taxon replaces it with
// the trees that its best positions give. Later taxa are scored on trees that already hold the
// earlier ones, so the order of the deleted list matters.
TreeResult reinsertExactly(const Tree& input, std::uint32_t number,
                           const std::vector<DeletedTaxon>& deleted, const StateCoding& coding,
                           std::uint32_t allowed) {
  TreeResult result;
  std::vector<Tree> frontier{input};
  ScoringScratch scratch;
  for (const DeletedTaxon& taxon : deleted) {
    TaxonPlacement placement = placementOf(number, taxon);
    // The frontier stays as it is, but a placement is still recorded so that the entries keep
    // matching the deleted list by index.
    if (taxon.noInformativeData) {
      placement.reason = "no informative data";
      result.placements.push_back(placement);
      continue;
    }
    std::vector<Tree> grown;
    std::unordered_set<std::string> shapes;
    // Node numbers need not agree between the trees of the frontier, so a place is known by its
    // kind and the taxa below its node. The same place found in several trees then counts once.
    std::set<std::pair<bool, std::vector<std::uint16_t>>> places;
    for (const Tree& tree : frontier) {
      const PositionScores scores = scorePositions(tree, coding, taxon.deletion.taxon, scratch);
      // One tree with one position cannot grow into two equal trees.
      const bool single = frontier.size() == 1 && scores.best.size() == 1;
      for (const TreePosition& position : scores.best) {
        places.emplace(position.atNode, taxaBelow(tree, position.node));
        // The place is noted before this test, and the loop goes on instead of stopping. With 2
        // trees allowed and 5 best positions in one tree, two trees grow but all five positions
        // are reported.
        if (grown.size() >= allowed) {
          result.cut = true;
          continue;
        }
        Tree next = insertTaxon(tree, position, taxon.deletion.taxon);
        // The shape is computed only when duplicates are possible, and it is read before the tree
        // is moved away.
        if (single || shapes.insert(unrootedShape(next)).second) grown.push_back(std::move(next));
      }
    }
    placement.positions = static_cast<std::uint32_t>(places.size());
    placement.placed = true;
    // A single place is named by the taxa below it; several are written as "*", with their number
    // in positions.
    placement.where = places.size() == 1 ? joined(places.begin()->second) : "*";
    result.placements.push_back(placement);
    frontier = std::move(grown);
  }
  result.trees = std::move(frontier);
  return result;
}

// The node whose leaves are exactly `taxa`, or -1.
std::int32_t cladeOf(const Tree& tree, const std::vector<std::uint16_t>& taxa) {
  // The comparison is element by element, so the taxa must come in the order that taxaBelow
  // returns them.
  for (std::size_t node = 0; node < tree.nodes.size(); ++node) {
    if (taxaBelow(tree, static_cast<std::int32_t>(node)) == taxa) {
      return static_cast<std::int32_t>(node);
    }
  }
  return -1;
}

// True when the seniors form a clade of the unrooted tree: the leaves below some node, or all
// the leaves but those below some node.
bool formClade(const Tree& tree, const std::vector<std::uint16_t>& seniors) {
  // A single senior, or none, cannot be apart, so no search is needed.
  if (seniors.size() < 2 || cladeOf(tree, seniors) >= 0) return true;
  std::vector<std::uint16_t> others;
  const std::vector<std::uint16_t> all = taxaBelow(tree, tree.root);
  // Both lists must be ascending for set_difference. With the taxa 1 to 5 and the seniors 1, 2 and
  // 5, the others are 3 and 4; a node holding just these splits off the seniors on its far side,
  // wherever the root lies.
  std::set_difference(all.begin(), all.end(), seniors.begin(), seniors.end(),
                      std::back_inserter(others));
  return !others.empty() && cladeOf(tree, others) >= 0;
}

// Grows exactly one tree from each input. The placements are decided first, on the unchanged
// input, and the juniors are attached afterwards in a copy.
TreeResult reinsertBesideSeniors(const Tree& input, std::uint32_t number,
                                 const std::vector<DeletedTaxon>& deleted) {
  TreeResult result;
  // Grouping by senior lets its juniors join in one polytomy; attaching them one by one would nest
  // them.
  std::map<std::uint16_t, std::vector<std::uint16_t>> juniors;
  for (const DeletedTaxon& taxon : deleted) {
    TaxonPlacement placement = placementOf(number, taxon);
    if (taxon.noInformativeData) {
      placement.reason = "no informative data";
    } else if (!formClade(input, taxon.deletion.allRetained)) {
      placement.reason = "several seniors apart";
    } else {
      placement.positions = 1;
      placement.placed = true;
      placement.where = std::to_string(taxon.deletion.retained);
      juniors[taxon.deletion.retained].push_back(taxon.deletion.taxon);
    }
    result.placements.push_back(placement);
  }
  Tree tree = input;
  const bool lengths = input.hasLengths();
  // The leaves are listed from the input, so the leaves added to the copy during the loop are not
  // visited themselves.
  for (const std::int32_t leaf : input.leaves()) {
    const auto found = juniors.find(input.nodes[static_cast<std::size_t>(leaf)].taxon);
    if (found == juniors.end()) continue;
    // The senior's leaf becomes the node of a polytomy of the senior and its juniors.
    const std::int32_t senior = tree.addNode(leaf);
    // Both references are taken after the senior's node is added and are last used before the
    // juniors are, since adding nodes may move the storage.
    TreeNode& node = tree.nodes[static_cast<std::size_t>(leaf)];
    TreeNode& moved = tree.nodes[static_cast<std::size_t>(senior)];
    moved.taxon = node.taxon;
    moved.label = node.label;
    node.taxon = 0;
    node.label.clear();
    // The old leaf node keeps its branch length and the senior moves below it at length 0, so the
    // senior stays as far from the rest of the tree as before.
    if (lengths) moved.length.emplace(1, '0');
    for (const std::uint16_t junior : found->second) {
      const std::int32_t added = tree.addNode(leaf);
      tree.nodes[static_cast<std::size_t>(added)].taxon = junior;
      if (lengths) tree.nodes[static_cast<std::size_t>(added)].length.emplace(1, '0');
    }
  }
  result.trees.push_back(std::move(tree));
  return result;
}

}  // namespace

// The mark for a deletion is looked up in the row of its retained taxon, among the equivalents
// listed there. If no such entry carries it, the taxon counts as informative.
std::vector<DeletedTaxon> deletedTaxa(const TaxonReduction& reduction,
                                      const EquivalenceTable& table) {
  std::vector<DeletedTaxon> deleted;
  for (const TaxonDeletion& deletion : reduction.deletions) {
    DeletedTaxon taxon{deletion, false};
    for (const EquivalenceRow& row : table) {
      if (row.taxon != deletion.retained) continue;
      for (const EquivalentEntry& entry : row.equivalents) {
        if (entry.taxon == deletion.taxon && entry.noInformativeData)
          taxon.noInformativeData = true;
      }
    }
    deleted.push_back(taxon);
  }
  return deleted;
}

Reinsertion reinsertTaxa(const std::vector<Tree>& trees, const std::vector<DeletedTaxon>& deleted,
                         const StateCoding& coding, const ReinsertionSettings& settings) {
  Reinsertion outcome;
  ReinsertionRecord& record = outcome.record;
  record.mode = settings.mode == ReinsertMode::Exact ? "exact" : "senior";
  record.maxTrees = settings.maxTrees;
  unsigned threads = settings.threads;
  // hardware_concurrency may return 0 when the number is unknown, and at least one thread is
  // needed.
  if (threads == 0) threads = std::max(1U, std::thread::hardware_concurrency());

  std::unordered_set<std::string> written;
  std::vector<bool> leftOut(deleted.size(), false);
  // Eight trees per thread, so 4 threads take 32 at a time. Batches bound the results held at once
  // and the work done beyond the limit before the loop can stop.
  const std::size_t batch = std::size_t{threads} * 8;
  for (std::size_t start = 0; start < trees.size() && !record.stoppedAtMaxTrees; start += batch) {
    const std::size_t end = std::min(trees.size(), start + batch);
    // Each tree of a batch gets the whole remainder, since workers do not know what the others
    // produce. With a limit of 100 and 90 trees out, each may grow to 10; the joining loop trims
    // the sum.
    const auto allowed = static_cast<std::uint32_t>(settings.maxTrees - outcome.trees.size());
    std::vector<TreeResult> results(end - start);
    std::atomic<std::size_t> next{start};
    auto work = [&] {
      // The atomic counter gives an index to one worker only, and each index has its own slot in
      // results, which is sized beforehand. The workers therefore need no lock.
      for (std::size_t t = next++; t < end; t = next++) {
        const auto number = static_cast<std::uint32_t>(t + 1);
        TreeResult& result = results[t - start];
        result = settings.mode == ReinsertMode::Exact
                     ? reinsertExactly(trees[t], number, deleted, coding, allowed)
                     : reinsertBesideSeniors(trees[t], number, deleted);
        for (const Tree& tree : result.trees) result.shapes.push_back(unrootedShape(tree));
      }
    };
    const unsigned workers = static_cast<unsigned>(std::min<std::size_t>(threads, end - start));
    if (workers <= 1) {
      work();
    } else {
      std::vector<std::thread> pool;
      for (unsigned w = 0; w < workers; ++w) pool.emplace_back(work);
      for (std::thread& thread : pool) thread.join();
    }
    // Runs on the calling thread once the workers have joined. Going through results by index
    // restores the input order, whichever worker finished first.
    for (TreeResult& result : results) {
      ++record.treesIn;
      for (std::size_t k = 0; k < result.placements.size(); ++k) {
        // One tree without the taxon is enough: placed in 9 trees of 10, it still counts as left
        // out.
        if (!result.placements[k].placed) leftOut[k] = true;
        record.placements.push_back(std::move(result.placements[k]));
      }
      for (std::size_t k = 0; k < result.trees.size(); ++k) {
        if (outcome.trees.size() >= settings.maxTrees) {
          record.stoppedAtMaxTrees = true;
          break;
        }
        // Different input trees can grow into the same unrooted tree; the first in input order is
        // kept.
        if (written.insert(std::move(result.shapes[k])).second) {
          outcome.trees.push_back(std::move(result.trees[k]));
        }
      }
      // Set after the trees of this result are added, so a tree that was cut still contributes
      // what it grew. The rest of the batch is then dropped and does not count in treesIn.
      if (result.cut) record.stoppedAtMaxTrees = true;
      if (record.stoppedAtMaxTrees) break;
    }
  }
  record.treesOut = static_cast<std::uint32_t>(outcome.trees.size());
  for (const bool out : leftOut) ++(out ? record.taxaLeftOut : record.taxaPutBack);
  return outcome;
}

std::string reinsertionSummary(const ReinsertionRecord& record) {
  return "Safe taxonomic reinsertion: " + std::to_string(record.treesIn) + " trees in, " +
         std::to_string(record.treesOut) + " trees out; " + std::to_string(record.taxaPutBack) +
         " taxa put back, " + std::to_string(record.taxaLeftOut) + " left out";
}

}  // namespace qelta
