// Fitch and additive scoring of the positions for one taxon. What passes along an edge of an
// unordered character is a set: the states at which the part of the tree beyond the edge costs
// least (one step more for any other state). For an ordered character it is a range, costing one
// step more per state away from it. A node's set is the states most of its neighbours' sets
// hold; its range the middle of its neighbours' ranges. The taxon joining an edge adds the steps
// of a new node between the two sets (ranges) of the edge and its own; joining a node, those of
// one more neighbour. Only the characters where the taxon is not "?" can add steps.
#include "reinsertion/position_scores.h"

#include <algorithm>
#include <array>

namespace qelta {

namespace {

// The states most of `sets` hold; every state when there are none.
void mostHeld(const std::vector<const std::uint32_t*>& sets, std::size_t columns,
              std::uint32_t* out) {
  if (sets.empty()) {
    std::fill(out, out + columns, kEveryState);
    return;
  }
  if (sets.size() == 1) {
    std::copy(sets[0], sets[0] + columns, out);
    return;
  }
  // With two sets a state is held twice when it is in both, so the intersection wins if there is
  // one; otherwise the states of either set tie at one. Bits 011 and 110 give 010, while 001 and
  // 100 give 101.
  if (sets.size() == 2) {
    const std::uint32_t* a = sets[0];
    const std::uint32_t* b = sets[1];
    for (std::size_t k = 0; k < columns; ++k) {
      const std::uint32_t both = a[k] & b[k];
      out[k] = both != 0 ? both : a[k] | b[k];
    }
    return;
  }
  // From three sets on the states must be counted, and those that tie for the highest count are
  // kept together. For the bits 001, 011 and 110 the counts of states 0, 1 and 2 are 2, 2 and 1,
  // so the result is 011.
  for (std::size_t k = 0; k < columns; ++k) {
    std::array<std::uint32_t, 32> counts{};
    for (const std::uint32_t* set : sets) {
      // Clearing the lowest set bit on each turn visits just the states present. The loop ends at
      // zero, for which __builtin_ctz has no defined result.
      for (std::uint32_t bits = set[k]; bits != 0; bits &= bits - 1) {
        ++counts[static_cast<std::size_t>(__builtin_ctz(bits))];
      }
    }
    const std::uint32_t most = *std::max_element(counts.begin(), counts.end());
    std::uint32_t result = 0;
    for (std::size_t s = 0; s < 32; ++s) {
      if (counts[s] == most) result |= std::uint32_t{1} << s;
    }
    out[k] = result;
  }
}

// The comparisons come before the subtractions because the values are unsigned and would wrap.
// State 5 lies 2 from the range 1 to 3, and state 2 lies 0 from it.
std::uint32_t distance(std::uint32_t state, StateRange range) {
  if (state < range.low) return range.low - state;
  if (state > range.high) return state - range.high;
  return 0;
}

// The least sum of distances to `ranges` and the states that reach it: between the k-th and
// (k + 1)-th smallest of the 2k ends.
struct Middle {
  StateRange range;
  std::uint32_t cost = 0;
};
// The ranges 0-1, 3-4 and 2-6 have the sorted ends 0, 1, 2, 3, 4, 6. With a count of 3 the middle
// runs from ends[2] to ends[3], that is from 2 to 3, at a cost of 1 + 1 + 0 = 2.
Middle middleOf(const StateRange* const* ranges, std::size_t count) {
  // Without this return, ends[count - 1] below would index before the start of the array.
  if (count == 0) return {StateRange{}, 0};
  // Up to 32 ranges fit in the array on the stack. This runs for single characters at single
  // positions, so the heap is left to larger polytomies.
  std::array<std::uint8_t, 64> small{};
  std::vector<std::uint8_t> large;
  std::uint8_t* ends = small.data();
  if (2 * count > small.size()) {
    large.resize(2 * count);
    ends = large.data();
  }
  for (std::size_t k = 0; k < count; ++k) {
    ends[2 * k] = ranges[k]->low;
    ends[2 * k + 1] = ranges[k]->high;
  }
  std::sort(ends, ends + 2 * count);
  Middle middle;
  middle.range = {ends[count - 1], ends[count]};
  // The sum of distances is the same anywhere between the two middle ends, so measuring it at the
  // low end gives the cost of the whole middle.
  for (std::size_t k = 0; k < count; ++k) middle.cost += distance(middle.range.low, *ranges[k]);
  return middle;
}

void middleRanges(const std::vector<const StateRange*>& ranges, std::size_t columns,
                  StateRange* out) {
  if (columns == 0) return;
  // A range pointer marks the start of a node's row, while middleOf wants one character across the
  // neighbours. The pointers are therefore shifted by k for each column and kept in one buffer.
  std::vector<const StateRange*> column(ranges.size());
  for (std::size_t k = 0; k < columns; ++k) {
    for (std::size_t r = 0; r < ranges.size(); ++r) column[r] = ranges[r] + k;
    out[k] = middleOf(column.data(), column.size()).range;
  }
}

// The constructor runs both passes for one taxon, and extra() then prices a position from the
// stored rows without walking the tree again. The rows live in the caller's scratch space, so a
// second Scorer built on the same scratch overwrites those of the first.
class Scorer {
 public:
  Scorer(const Tree& tree, const StateCoding& coding, std::uint16_t taxon, ScoringScratch& s)
      : tree_(tree), s_(s) {
    s_.unorderedColumns.clear();
    s_.orderedColumns.clear();
    s_.taxonSets.clear();
    s_.taxonRanges.clear();
    for (std::size_t k = 0; k < coding.unordered.size(); ++k) {
      const std::uint32_t set = coding.set(taxon, k);
      // A taxon that can take every state meets whatever set a position offers and adds no step
      // there. Leaving the column out narrows the rows of both passes; s_.unorderedColumns keeps
      // the way back to the coding's own column numbers.
      if (set == kEveryState) continue;
      s_.unorderedColumns.push_back(k);
      s_.taxonSets.push_back(set);
    }
    for (std::size_t k = 0; k < coding.ordered.size(); ++k) {
      const StateRange range = coding.range(taxon, k);
      // The full range is at distance 0 from any state, so this character cannot add steps either.
      if (range.low == kLowestState && range.high == kHighestState) continue;
      s_.orderedColumns.push_back(k);
      s_.taxonRanges.push_back(range);
    }
    u_ = s_.unorderedColumns.size();
    o_ = s_.orderedColumns.size();
    // The widths u_ and o_ must be set before this, since the row accessors multiply by them.
    // Resizing can leave values of an earlier taxon in place, so the passes have to write a row
    // before they read it.
    const std::size_t nodes = tree.nodes.size();
    s_.down.resize(nodes * u_);
    s_.up.resize(nodes * u_);
    s_.downRanges.resize(nodes * o_);
    s_.upRanges.resize(nodes * o_);

    order_ = postorder(tree);
    // Down-pass: in postorder the rows of the children are finished before their parent combines
    // them.
    for (const std::int32_t node : order_) {
      const TreeNode& at = tree.nodes[index(node)];
      if (at.isLeaf()) {
        for (std::size_t k = 0; k < u_; ++k) {
          down(node)[k] = coding.set(at.taxon, s_.unorderedColumns[k]);
        }
        for (std::size_t k = 0; k < o_; ++k) {
          downRange(node)[k] = coding.range(at.taxon, s_.orderedColumns[k]);
        }
        continue;
      }
      sets_.clear();
      ranges_.clear();
      for (const std::int32_t child : at.children) {
        sets_.push_back(down(child));
        ranges_.push_back(downRange(child));
      }
      mostHeld(sets_, u_, down(node));
      middleRanges(ranges_, o_, downRange(node));
    }
    // Up-pass: what the rest of the tree passes down each edge.
    std::fill(up(tree.root), up(tree.root) + u_, kEveryState);
    // The root has no edge above it. Its up rows are read just when the root is itself a leaf, the
    // one case in which treePositions offers the root's edge.
    std::fill(upRange(tree.root), upRange(tree.root) + o_, StateRange{});
    // Reversed postorder reaches a parent before its children, so up(*node) is complete when the
    // children need it.
    for (auto node = order_.rbegin(); node != order_.rend(); ++node) {
      const TreeNode& at = tree.nodes[index(*node)];
      for (const std::int32_t child : at.children) {
        sets_.clear();
        ranges_.clear();
        if (*node != tree.root) {
          sets_.push_back(up(*node));
          ranges_.push_back(upRange(*node));
        }
        // A child's own row is left out, as the up row must describe the tree beyond its edge.
        // Below a root with children a and b, up(a) is simply down(b).
        for (const std::int32_t sibling : at.children) {
          if (sibling == child) continue;
          sets_.push_back(down(sibling));
          ranges_.push_back(downRange(sibling));
        }
        mostHeld(sets_, u_, up(child));
        middleRanges(ranges_, o_, upRange(child));
      }
    }
  }

  std::uint64_t extra(const TreePosition& position) {
    const std::int32_t node = position.node;
    const TreeNode& at = tree_.nodes[index(node)];
    std::uint64_t steps = 0;
    if (!position.atNode) {
      const std::uint32_t* d = down(node);
      const std::uint32_t* u = up(node);
      const std::uint32_t* x = s_.taxonSets.data();
      // The first operand is the set of a new node on the edge. With d = {0} and u = {1} it is {0,
      // 1}: a taxon with state 1 joins free, one with state 2 costs a step.
      for (std::size_t k = 0; k < u_; ++k) {
        const std::uint32_t both = d[k] & u[k];
        steps += ((both != 0 ? both : d[k] | u[k]) & x[k]) == 0 ? 1U : 0U;
      }
      const StateRange* dr = downRange(node);
      const StateRange* ur = upRange(node);
      for (std::size_t k = 0; k < o_; ++k) {
        // The price is the cost of the node with the taxon less its cost without it. For the
        // ranges 0-0 and 4-4 with a taxon at 6-6 that is 6 - 4 = 2. Another range cannot lower the
        // least sum, so the unsigned difference does not wrap.
        const StateRange* three[] = {dr + k, ur + k, &s_.taxonRanges[k]};
        const StateRange* two[] = {dr + k, ur + k};
        steps += middleOf(three, 3).cost - middleOf(two, 2).cost;
      }
      return steps;
    }
    sets_.clear();
    ranges_.clear();
    // The neighbours of a node are the rest of the tree above it and its children. The root has
    // nothing above, and its placeholder row must not take part in the count.
    if (node != tree_.root) {
      sets_.push_back(up(node));
      ranges_.push_back(upRange(node));
    }
    for (const std::int32_t child : at.children) {
      sets_.push_back(down(child));
      ranges_.push_back(downRange(child));
    }
    std::vector<std::uint32_t> most(u_);
    mostHeld(sets_, u_, most.data());
    // For neighbours {0}, {0}, {1} and {1} the states 0 and 1 tie, so a taxon with either joins
    // free and one with state 2 adds a step.
    for (std::size_t k = 0; k < u_; ++k) steps += (most[k] & s_.taxonSets[k]) == 0 ? 1U : 0U;
    // The last slot is reserved for the taxon: the cost without it is taken over the slots before,
    // then the slot is filled and the cost taken again.
    std::vector<const StateRange*> column(ranges_.size() + 1);
    for (std::size_t k = 0; k < o_; ++k) {
      for (std::size_t r = 0; r < ranges_.size(); ++r) column[r] = ranges_[r] + k;
      const std::uint32_t without = middleOf(column.data(), ranges_.size()).cost;
      column[ranges_.size()] = &s_.taxonRanges[k];
      steps += middleOf(column.data(), column.size()).cost - without;
    }
    return steps;
  }

 private:
  static std::size_t index(std::int32_t node) { return static_cast<std::size_t>(node); }
  // These pointers hold only until the scratch vectors are next resized, which happens at the
  // start of the constructor, before any row is used.
  std::uint32_t* down(std::int32_t node) { return s_.down.data() + index(node) * u_; }
  std::uint32_t* up(std::int32_t node) { return s_.up.data() + index(node) * u_; }
  StateRange* downRange(std::int32_t node) { return s_.downRanges.data() + index(node) * o_; }
  StateRange* upRange(std::int32_t node) { return s_.upRanges.data() + index(node) * o_; }

  const Tree& tree_;
  ScoringScratch& s_;
  std::size_t u_ = 0;
  std::size_t o_ = 0;
  std::vector<std::int32_t> order_;
  std::vector<const std::uint32_t*> sets_;
  std::vector<const StateRange*> ranges_;
};

}  // namespace

std::vector<TreePosition> treePositions(const Tree& tree) {
  std::vector<TreePosition> positions;
  const TreeNode& root = tree.nodes[static_cast<std::size_t>(tree.root)];
  // A lone leaf has no other node, so its root edge is the single position; insertTaxon then makes
  // a new root above it.
  if (root.isLeaf()) return {{tree.root, false}};
  for (const std::int32_t node : postorder(tree)) {
    const TreeNode& at = tree.nodes[static_cast<std::size_t>(node)];
    if (node != tree.root) {
      const TreeNode& parent = tree.nodes[static_cast<std::size_t>(at.parent)];
      // For a root with the children x and 3, where x holds 1 and 2, the edges kept are those of
      // 1, 2 and x. That of 3 is the same unrooted edge as that of x.
      const bool secondAtBinaryRoot =
          at.parent == tree.root && parent.children.size() == 2 && parent.children[1] == node;
      // A unary root is excepted because it has no edge of its own to stand for its child's, which
      // would otherwise be lost.
      const bool belowUnary = parent.children.size() == 1 && at.parent != tree.root;
      if (!secondAtBinaryRoot && !belowUnary) positions.push_back({node, false});
    }
    // The parent counts as a neighbour, so the root needs four children to be a polytomy and
    // another node three.
    const std::size_t neighbours = at.children.size() + (node == tree.root ? 0 : 1);
    if (!at.isLeaf() && neighbours >= 4) positions.push_back({node, true});
  }
  return positions;
}

PositionScores scorePositions(const Tree& tree, const StateCoding& coding, std::uint16_t taxon,
                              ScoringScratch& scratch) {
  Scorer scorer(tree, coding, taxon, scratch);
  PositionScores scores;
  // leastExtra starts at 0, which no score can undercut, so the first position must be accepted
  // through this flag. Scores of 3, 2, 2 and 5 end with a least of 2 and the second and third
  // positions in best.
  bool first = true;
  for (const TreePosition& position : treePositions(tree)) {
    const std::uint64_t steps = scorer.extra(position);
    if (first || steps < scores.leastExtra) {
      scores.leastExtra = steps;
      scores.best.clear();
      first = false;
    }
    if (steps == scores.leastExtra) scores.best.push_back(position);
  }
  return scores;
}

std::vector<std::uint64_t> extraSteps(const Tree& tree, const StateCoding& coding,
                                      std::uint16_t taxon) {
  ScoringScratch scratch;
  Scorer scorer(tree, coding, taxon, scratch);
  std::vector<std::uint64_t> steps;
  for (const TreePosition& position : treePositions(tree)) steps.push_back(scorer.extra(position));
  return steps;
}

Tree insertTaxon(const Tree& tree, const TreePosition& position, std::uint16_t taxon) {
  Tree grown = tree;
  const bool lengths = tree.hasLengths();
  // Nodes are looked up afresh by index, because a reference held across addNode could go stale
  // when the node storage grows.
  const auto at = [&grown](std::int32_t node) -> TreeNode& {
    return grown.nodes[static_cast<std::size_t>(node)];
  };
  std::int32_t leaf = 0;
  if (position.atNode) {
    leaf = grown.addNode(position.node);
  } else {
    const std::int32_t node = position.node;
    const std::int32_t parent = at(node).parent;
    // The new node is made without a parent and linked by hand, so that it takes the slot of the
    // old node among the siblings and their order stays as it was.
    const std::int32_t split = grown.addNode(-1);
    at(split).parent = parent;
    if (parent >= 0) {
      auto& siblings = at(parent).children;
      *std::find(siblings.begin(), siblings.end(), node) = split;
    } else {
      grown.root = split;
    }
    at(split).children.push_back(node);
    at(node).parent = split;
    leaf = grown.addNode(split);
    // An edge of length 5 becomes 5 above the split and 0 below it, which leaves the distances
    // between the old leaves unchanged.
    if (lengths) {
      at(split).length = at(node).length;
      at(node).length.emplace(1, '0');
    }
  }
  at(leaf).taxon = taxon;
  if (lengths) at(leaf).length.emplace(1, '0');
  return grown;
}

}  // namespace qelta
