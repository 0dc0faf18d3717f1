// A tree as a file gives it: nodes in the order read, each leaf with the label that names its
// taxon, branch lengths and internal labels as written, so that a tree can be written back
// looking as it came. The taxa the leaves stand for are filled in once the labels are matched
// to a matrix.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qelta {

enum class TreeFormat { Newick, Nexus, Tnt };

struct TreeNode {
  std::int32_t parent = -1;
  std::vector<std::int32_t> children;
  // A leaf's name as read (quotes taken off, a bare "_" made a blank), or an internal label.
  std::string label;
  // A leaf given as a number (a NEXUS token not in TRANSLATE, a TNT taxon number): the
  // number as written, and its label is the digits.
  std::optional<std::uint32_t> number;
  // The text after ":" as written.
  std::optional<std::string> length;
  // The leaf's taxon in the full matrix, numbered from 1; 0 until matched.
  std::uint16_t taxon = 0;

  bool isLeaf() const { return children.empty(); }
};

struct Tree {
  std::string name;     // a NEXUS tree's name; empty elsewhere
  std::string rooting;  // "[&R]" or "[&U]" when a NEXUS tree says so
  std::vector<TreeNode> nodes;
  std::int32_t root = 0;

  // Appends a node under `parent` (-1: none) and gives its index.
  std::int32_t addNode(std::int32_t parent);
  // The leaves in the order they are written.
  std::vector<std::int32_t> leaves() const;
  // True when some branch has a length.
  bool hasLengths() const;
};

struct TreeFile {
  TreeFormat format = TreeFormat::Newick;
  std::vector<Tree> trees;
};

// The nodes of `tree` with every child before its parent, the root last.
std::vector<std::int32_t> postorder(const Tree& tree);

// The tree's shape with its root and the order of children disregarded: two trees give the
// same text exactly when they join the same taxa by the same unrooted topology. Uses the leaves'
// taxa.
std::string unrootedShape(const Tree& tree);

// The taxa of the leaves below `node` (the node itself when it is a leaf), ascending.
std::vector<std::uint16_t> taxaBelow(const Tree& tree, std::int32_t node);

}  // namespace qelta
