// Tests of reading trees: each notation with awkward labels, comments, lengths, polytomies and
// numbers, the format told by content, and the faults of a text that is no file of trees.
#include "trees/tree_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace qelta {
namespace {

// The trees as the reader holds them: labels in <>, numbers as #n, lengths after ":", the
// NEXUS name and rooting before "=".
std::string shown(const Tree& tree, std::int32_t index) {
  // Walks the tree depth first, children before the node's own label and length, so an inner label
  // lands behind its closing parenthesis: "(A,(B,C)x:2)" is shown as "(<A>,(<B>,<C>)<x>:2)".
  const TreeNode& node = tree.nodes[static_cast<std::size_t>(index)];
  std::string text;
  if (!node.isLeaf()) {
    text += '(';
    for (std::size_t k = 0; k < node.children.size(); ++k) {
      if (k > 0) text += ',';
      text += shown(tree, node.children[k]);
    }
    text += ')';
  }
  // Presence is tested, not value, so number 0 appears as "#0". A node with a number shows that
  // and not its label.
  if (node.number) {
    text += '#' + std::to_string(*node.number);
  } else if (!node.label.empty()) {
    text += '<' + node.label + '>';
  }
  // The length is text and is added unchanged, so "1e-3" stays "1e-3".
  if (node.length) text += ':' + *node.length;
  return text;
}

// Puts format, trees or refusal into one string, so a single comparison checks the whole outcome
// of a read.
std::string shown(std::string_view text) {
  std::string error;
  const auto file = readTreeFile(text, error);
  if (!file) return "refused: " + error;
  std::string result;
  switch (file->format) {
    case TreeFormat::Newick:
      result = "newick\n";
      break;
    case TreeFormat::Nexus:
      result = "nexus\n";
      break;
    case TreeFormat::Tnt:
      result = "tnt\n";
      break;
  }
  for (const Tree& tree : file->trees) {
    // The "=" appears when there is a name or a rooting; a tree with neither starts directly with
    // its nodes.
    if (!tree.name.empty() || !tree.rooting.empty()) result += tree.name + tree.rooting + '=';
    result += shown(tree, tree.root) + '\n';
  }
  return result;
}

TEST(TreeReaderTest, ReadsNewickWithAwkwardLabels) {
  // An unquoted "_" turns into a blank while the quoted 'x_y' keeps it, and a doubled quote stands
  // for one. The 95 behind a parenthesis is a label, shown as <95> and not as #95.
  EXPECT_EQ(shown("[a comment [nested]]\n"
                  "('Genus species',Genus_species_2,'it''s',(Genus_species:0.5,'x_y'):1e-3)95;\n"
                  "(A,(B,C,D)'node one':2):0;\n"
                  "Solo;\n"),
            "newick\n"
            "(<Genus species>,<Genus species 2>,<it's>,(<Genus species>:0.5,<x_y>):1e-3)<95>\n"
            "(<A>,(<B>,<C>,<D>)<node one>:2):0\n"
            "<Solo>\n");
}

TEST(TreeReaderTest, ReadsNexusTreesWithTranslateAndOtherBlocks) {
  // Keys are translated to labels, whether numbers or words such as x. 3 and 4 have no TRANSLATE
  // entry and stay numbers, even though the taxa block lists labels. The quoted ";" must not end
  // the TRANSLATE command, and the "*" before 'two' is no part of the name.
  EXPECT_EQ(shown("#nexus\n"
                  "begin taxa; dimensions ntax=4; taxlabels A 'B b' C D; end;\n"
                  "BEGIN TREES; [made by hand]\n"
                  "  TRANSLATE 1 Alpha, 2 'Beta; the second', 10 Gamma_g, x Delta;\n"
                  "  TREE one = [&R] ((1,2),(10,x));\n"
                  "  TREE * 'two' = [&U] (3,(1,2:0.1),4);\n"
                  "ENDBLOCK;\n"),
            "nexus\n"
            "one[&R]=((<Alpha>,<Beta; the second>),(<Gamma g>,<Delta>))\n"
            "two[&U]=(#3,(<Alpha>,<Beta; the second>:0.1),#4)\n");
}

TEST(TreeReaderTest, ReadsTntTreesWithNumbersNamesAndSeveralLines) {
  // The parentheses in the quoted title must not start a tree. "*" parts one tree from the next, a
  // line end inside a tree counts as a blank, and "_" stays as written.
  EXPECT_EQ(shown("tread 'tree(s) from TNT, for data in x.tnt'\n"
                  "(0 (1 2 ) (3 4 5 ) )*\n"
                  "(0 (2\n 1 ) 3 4 5 )*\n"
                  "(Alpha 'B b' (Gamma_g Delta));\n"
                  "proc-;\n"),
            "tnt\n"
            "(#0,(#1,#2),(#3,#4,#5))\n"
            "(#0,(#2,#1),#3,#4,#5)\n"
            "(<Alpha>,<B b>,(<Gamma_g>,<Delta>))\n");
  // Without "tread", blanks instead of commas between the members are enough to tell this from
  // Newick.
  EXPECT_EQ(shown("(a (b c));\n"), "tnt\n(<a>,(<b>,<c>))\n");
}

TEST(TreeReaderTest, TellsWhatIsWrongAndWhere) {
  const std::pair<const char*, const char*> cases[] = {
      {"((A,B),C;\n", "refused: tree 1: a parenthesis opened on line 1 is not closed"},
      {"(A,B);\n((A,B),C));\n", "refused: tree 2: \";\" expected after the tree on line 2"},
      {"(A,,B);\n", "refused: tree 1: a label expected before \",\" on line 1"},
      {"('A,B);\n", "refused: tree 1: a quote opened on line 1 is not closed"},
      {"(A,B) [open;\n", "refused: tree 1: a comment opened on line 1 is not closed"},
      {"tread (0 (1 2)\n;\n", "refused: tree 1: a parenthesis opened on line 1 is not closed"},
      {"#NEXUS\nbegin trees; tree t = (1,2);\n", "refused: the TREES block has no END"},
      {"#NEXUS\nbegin data; end;\n",
       "refused: no trees found (Newick, a NEXUS TREES block or TNT tread expected)"},
      {"", "refused: no trees found (Newick, a NEXUS TREES block or TNT tread expected)"},
  };
  // All cases share this one line, so the input is printed to show which of them failed.
  for (const auto& [text, expected] : cases) EXPECT_EQ(shown(text), expected) << text;
}

}  // namespace
}  // namespace qelta
