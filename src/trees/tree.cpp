// The tree model's few operations that look at the shape of a tree.
#include "trees/tree.h"

#include <algorithm>

namespace qelta {

std::int32_t Tree::addNode(std::int32_t parent) {
  const auto index = static_cast<std::int32_t>(nodes.size());
  nodes.emplace_back();
  nodes.back().parent = parent;
  if (parent >= 0) nodes[static_cast<std::size_t>(parent)].children.push_back(index);
  return index;
}

std::vector<std::int32_t> Tree::leaves() const {
  std::vector<std::int32_t> found;
  if (nodes.empty()) return found;
  std::vector<std::int32_t> stack{root};
  while (!stack.empty()) {
    const std::int32_t node = stack.back();
    stack.pop_back();
    const TreeNode& at = nodes[static_cast<std::size_t>(node)];
    if (at.isLeaf()) found.push_back(node);
    for (auto child = at.children.rbegin(); child != at.children.rend(); ++child) {
      stack.push_back(*child);
    }
  }
  return found;
}

bool Tree::hasLengths() const {
  return std::any_of(nodes.begin(), nodes.end(),
                     [](const TreeNode& node) { return node.length.has_value(); });
}

std::vector<std::int32_t> postorder(const Tree& tree) {
  std::vector<std::int32_t> order;
  if (tree.nodes.empty()) return order;
  order.reserve(tree.nodes.size());
  // A preorder with the children reversed, read backwards, is a postorder.
  std::vector<std::int32_t> stack{tree.root};
  while (!stack.empty()) {
    const std::int32_t node = stack.back();
    stack.pop_back();
    order.push_back(node);
    for (const std::int32_t child : tree.nodes[static_cast<std::size_t>(node)].children) {
      stack.push_back(child);
    }
  }
  std::reverse(order.begin(), order.end());
  return order;
}

std::vector<std::uint16_t> taxaBelow(const Tree& tree, std::int32_t node) {
  std::vector<std::uint16_t> taxa;
  std::vector<std::int32_t> stack{node};
  while (!stack.empty()) {
    const TreeNode& at = tree.nodes[static_cast<std::size_t>(stack.back())];
    stack.pop_back();
    if (at.isLeaf()) taxa.push_back(at.taxon);
    for (const std::int32_t child : at.children) stack.push_back(child);
  }
  std::sort(taxa.begin(), taxa.end());
  return taxa;
}

namespace {

// The shape of the part of the tree reached from `node` without going back to `from`, and the
// lowest taxon in it: the parts are sorted by that taxon, and a node joining one part only
// stands for that part (a node of degree two is no node of the unrooted tree).
struct Part {
  std::uint16_t lowest = 0;
  std::string text;
};

Part shapeFrom(const std::vector<std::vector<std::int32_t>>& neighbours, const Tree& tree,
               std::int32_t node, std::int32_t from) {
  std::vector<Part> parts;
  for (const std::int32_t next : neighbours[static_cast<std::size_t>(node)]) {
    if (next != from) parts.push_back(shapeFrom(neighbours, tree, next, node));
  }
  const TreeNode& at = tree.nodes[static_cast<std::size_t>(node)];
  if (at.isLeaf() && node != tree.root) return {at.taxon, std::to_string(at.taxon)};
  if (parts.empty()) return {at.taxon, std::to_string(at.taxon)};
  if (parts.size() == 1) return parts.front();
  std::sort(parts.begin(), parts.end(),
            [](const Part& a, const Part& b) { return a.lowest < b.lowest; });
  Part whole{parts.front().lowest, "("};
  for (std::size_t k = 0; k < parts.size(); ++k) {
    if (k > 0) whole.text += ',';
    whole.text += parts[k].text;
  }
  whole.text += ')';
  return whole;
}

}  // namespace

std::string unrootedShape(const Tree& tree) {
  if (tree.nodes.empty()) return {};
  std::vector<std::vector<std::int32_t>> neighbours(tree.nodes.size());
  for (std::size_t k = 0; k < tree.nodes.size(); ++k) {
    const std::int32_t parent = tree.nodes[k].parent;
    if (parent < 0) continue;
    neighbours[k].push_back(parent);
    neighbours[static_cast<std::size_t>(parent)].push_back(static_cast<std::int32_t>(k));
  }
  // Seen from its lowest leaf, an unrooted tree has one rooted form.
  std::int32_t start = -1;
  for (const std::int32_t leaf : tree.leaves()) {
    if (start < 0 || tree.nodes[static_cast<std::size_t>(leaf)].taxon <
                         tree.nodes[static_cast<std::size_t>(start)].taxon) {
      start = leaf;
    }
  }
  if (neighbours[static_cast<std::size_t>(start)].empty()) {
    return std::to_string(tree.nodes[static_cast<std::size_t>(start)].taxon);
  }
  const std::int32_t next = neighbours[static_cast<std::size_t>(start)].front();
  const Part rest = shapeFrom(neighbours, tree, next, start);
  return std::to_string(tree.nodes[static_cast<std::size_t>(start)].taxon) + ":" + rest.text;
}

}  // namespace qelta
