// The trees as text. Every node is written in the order of its children as the tree holds
// them, so a tree read and written unchanged looks as it did.
#include "trees/tree_writer.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace qelta {

namespace {

// Turns a list of trees into the text of one file in the notation asked for. renderTreeFile()
// writes what stands around the trees and calls writeNode() for each, which appends to the same
// string as it walks down from the root. NEXUS leaves are written as numbers, so they and the
// TRANSLATE list must both count taxa from 1. Bytes are compared as unsigned here, so that those
// from 0x80 on are not taken for blanks.
bool isControlOrBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
}

// An empty name is never plain and comes out as two quotes. O'Neil becomes 'O''Neil', and with
// quoteDigits 12 becomes '12'.
std::string quotedOrPlain(const std::string& name, std::string_view punctuation, bool quoteDigits) {
  bool plain = !name.empty();
  bool digitsOnly = true;
  for (const char c : name) {
    if (isControlOrBlank(c) || punctuation.find(c) != std::string_view::npos) plain = false;
    if (std::isdigit(static_cast<unsigned char>(c)) == 0) digitsOnly = false;
  }
  if (plain && !(quoteDigits && digitsOnly)) return name;
  std::string quoted = "'";
  for (const char c : name) {
    if (c == '\'') quoted += '\'';
    // Inside the quotes a tab or line end becomes a blank, so a name cannot break the line it is
    // written on.
    quoted += isControlOrBlank(c) ? ' ' : c;
  }
  quoted += '\'';
  return quoted;
}

enum class Notation { Newick, NexusTokens, Tnt };

void writeNode(const Tree& tree, std::int32_t index, Notation notation,
               const std::vector<std::string>& names, std::string& text) {
  // An explicit stack: a tree of many thousand taxa in a comb is no danger to the call stack.
  struct Step {
    std::int32_t node;
    std::size_t next;
  };
  std::vector<Step> stack{{index, 0}};
  while (!stack.empty()) {
    // A group comes to the top once for each child and once more to be closed. For ((A,B),C) the
    // root writes "(", then "," before C, then ")". The push below may move the stack's storage,
    // so step must not be used after it.
    Step& step = stack.back();
    const TreeNode& node = tree.nodes[static_cast<std::size_t>(step.node)];
    if (!node.isLeaf() && step.next < node.children.size()) {
      if (step.next == 0) {
        text += '(';
      } else {
        text += notation == Notation::Tnt ? " " : ",";
      }
      const std::int32_t child = node.children[step.next++];
      stack.push_back({child, 0});
      continue;
    }
    if (node.isLeaf()) {
      // Taxa count from 1; a number outside the list, such as 0, falls back to the label read with
      // the tree.
      const std::string& name =
          node.taxon >= 1 && node.taxon <= names.size() ? names[node.taxon - 1U] : node.label;
      switch (notation) {
        case Notation::Newick:
          text += newickName(name);
          break;
        case Notation::NexusTokens:
          text += std::to_string(node.taxon);
          break;
        case Notation::Tnt:
          text += tntTreeName(name);
          break;
      }
    } else {
      text += ')';
      if (notation != Notation::Tnt && !node.label.empty()) {
        text += notation == Notation::Newick ? newickName(node.label) : nexusWord(node.label);
      }
    }
    // Reached by leaves and closed groups alike, so the length follows the name or the ")" and its
    // label.
    if (notation != Notation::Tnt && node.length) text += ':' + *node.length;
    stack.pop_back();
  }
}

}  // namespace

std::string newickName(const std::string& name) {
  return quotedOrPlain(name, "()[]':;,", false);
}

std::string nexusWord(const std::string& name) {
  return quotedOrPlain(name, "()[]{}/\\,;:=*'\"`+-<>", true);
}

std::string tntTreeName(const std::string& name) {
  if (name.empty()) return "_";
  std::string written = name;
  for (char& c : written) {
    if (isControlOrBlank(c) || c == ';' || c == '[' || c == ']' || c == '\'' || c == '(' ||
        c == ')' || c == '*') {
      c = '_';
    }
  }
  return written;
}

std::string renderTreeFile(TreeFormat format, const std::vector<Tree>& trees,
                           const std::vector<std::string>& names) {
  std::string text;
  switch (format) {
    case TreeFormat::Newick:
      for (const Tree& tree : trees) {
        writeNode(tree, tree.root, Notation::Newick, names, text);
        text += ";\n";
      }
      break;
    case TreeFormat::Nexus:
      text += "#NEXUS\n\nBEGIN TREES;\n\tTRANSLATE\n";
      for (std::size_t k = 0; k < names.size(); ++k) {
        text += "\t\t" + std::to_string(k + 1) + ' ' + nexusWord(names[k]);
        text += k + 1 < names.size() ? ",\n" : "\n";
      }
      text += "\t;\n";
      for (std::size_t k = 0; k < trees.size(); ++k) {
        const Tree& tree = trees[k];
        // A tree without a name is named by its place: the first is tree_1.
        const std::string name = tree.name.empty() ? "tree_" + std::to_string(k + 1) : tree.name;
        text += "\tTREE " + nexusWord(name) + " = ";
        if (!tree.rooting.empty()) text += tree.rooting + ' ';
        writeNode(tree, tree.root, Notation::NexusTokens, names, text);
        text += ";\n";
      }
      text += "END;\n";
      break;
    case TreeFormat::Tnt:
      text += "tread 'trees with the deleted taxa put back'\n";
      for (std::size_t k = 0; k < trees.size(); ++k) {
        writeNode(trees[k], trees[k].root, Notation::Tnt, names, text);
        // A "*" parts one tree from the next and ";" ends the tread command after the last.
        text += k + 1 < trees.size() ? "*\n" : ";\n";
      }
      // With no trees the loop writes no ";", so the command is ended here.
      if (trees.empty()) text += ";\n";
      text += "proc-;\n";
      break;
  }
  return text;
}

}  // namespace qelta
