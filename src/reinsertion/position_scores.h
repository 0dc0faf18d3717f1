// Where a taxon can join a tree at least cost: every edge and every polytomy of the tree scored
// by the steps the taxon adds, with one down-pass and one up-pass per character.
#pragma once

#include <cstdint>
#include <vector>

#include "reinsertion/state_coding.h"
#include "trees/tree.h"

namespace qelta {

// An edge (the one above `node`, or above a root that is a leaf) or, when `atNode`, the node
// itself taking the taxon as one more child.
struct TreePosition {
  std::int32_t node = 0;
  bool atNode = false;
  friend bool operator==(const TreePosition&, const TreePosition&) = default;
};

struct PositionScores {
  std::uint64_t leastExtra = 0;
  std::vector<TreePosition> best;  // every position of that extra length, in node order
};

// The positions of the unrooted tree, each once: an edge above every node but the root (a
// root of two children joins its two edges into one, which the first child's edge stands for;
// a node of one child joins its edge and its child's); a node where it is a polytomy (four
// neighbours or more).
std::vector<TreePosition> treePositions(const Tree& tree);

// The extra steps of `taxon` at every position, and those of least extra. The tree's leaves
// hold their taxa. Scratch space is kept between calls in `scratch`.
struct ScoringScratch {
  std::vector<std::uint32_t> down, up;
  std::vector<StateRange> downRanges, upRanges;
  std::vector<std::uint32_t> taxonSets;
  std::vector<StateRange> taxonRanges;
  std::vector<std::size_t> unorderedColumns, orderedColumns;
};
PositionScores scorePositions(const Tree& tree, const StateCoding& coding, std::uint16_t taxon,
                              ScoringScratch& scratch);

// Every position's extra steps, in the order of treePositions (for the tests).
std::vector<std::uint64_t> extraSteps(const Tree& tree, const StateCoding& coding,
                                      std::uint16_t taxon);

// The tree with `taxon` put at `position`; with branch lengths, the new branches have length 0
// and the node that splits an edge takes the edge's length.
Tree insertTaxon(const Tree& tree, const TreePosition& position, std::uint16_t taxon);

}  // namespace qelta
