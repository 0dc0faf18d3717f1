// Tests of writing trees: each notation with names that need quoting, lengths and labels kept,
// and the written text read back to the same trees.
#include "trees/tree_writer.h"

#include <gtest/gtest.h>

#include <string>

#include "trees/tree_reader.h"

namespace qelta {
namespace {

const std::vector<std::string> kNames = {"Alpha", "Genus species", "Genus_species_2", "it's", "12"};

// A tree read from Newick with its leaves given the taxa their position in kNames says.
Tree taxaTree(const std::string& newick) {
  std::string error;
  auto file = readTreeFile(newick, error);
  EXPECT_TRUE(file) << error;
  Tree tree = file->trees.front();
  for (TreeNode& node : tree.nodes) {
    if (!node.isLeaf()) continue;
    for (std::size_t k = 0; k < kNames.size(); ++k) {
      if (node.label == kNames[k] || (k == 2 && node.label == "Genus species 2")) {
        node.taxon = static_cast<std::uint16_t>(k + 1);
      }
    }
  }
  tree.name = "best one";
  tree.rooting = "[&U]";
  return tree;
}

TEST(TreeWriterTest, WritesEachNotation) {
  const Tree tree = taxaTree("(Alpha:1,('Genus species':0,Genus_species_2)'x y':2,'it''s',12);");
  EXPECT_EQ(renderTreeFile(TreeFormat::Newick, {tree}, kNames),
            "(Alpha:1,('Genus species':0,Genus_species_2)'x y':2,'it''s',12);\n");
  EXPECT_EQ(renderTreeFile(TreeFormat::Nexus, {tree, tree}, kNames),
            "#NEXUS\n\nBEGIN TREES;\n\tTRANSLATE\n\t\t1 Alpha,\n\t\t2 'Genus species',\n"
            "\t\t3 Genus_species_2,\n\t\t4 'it''s',\n\t\t5 '12'\n\t;\n"
            "\tTREE 'best one' = [&U] (1:1,(2:0,3)'x y':2,4,5);\n"
            "\tTREE 'best one' = [&U] (1:1,(2:0,3)'x y':2,4,5);\nEND;\n");
  EXPECT_EQ(renderTreeFile(TreeFormat::Tnt, {tree, tree}, kNames),
            "tread 'trees with the deleted taxa put back'\n"
            "(Alpha (Genus_species Genus_species_2) it_s 12)*\n"
            "(Alpha (Genus_species Genus_species_2) it_s 12);\nproc-;\n");
}

TEST(TreeWriterTest, WrittenTreesReadBackTheSame) {
  const Tree tree = taxaTree("((Alpha,'it''s'),('Genus species',Genus_species_2,12));");
  for (const TreeFormat format : {TreeFormat::Newick, TreeFormat::Nexus, TreeFormat::Tnt}) {
    const std::string text = renderTreeFile(format, {tree}, kNames);
    std::string error;
    const auto back = readTreeFile(text, error);
    ASSERT_TRUE(back) << error << "\n" << text;
    EXPECT_EQ(back->format, format);
    ASSERT_EQ(back->trees.size(), 1U);
    const Tree& read = back->trees.front();
    ASSERT_EQ(read.nodes.size(), tree.nodes.size());
    for (std::size_t k = 0; k < tree.nodes.size(); ++k) {
      EXPECT_EQ(read.nodes[k].children, tree.nodes[k].children) << text;
      if (!tree.nodes[k].isLeaf()) continue;
      const std::string& name = kNames[tree.nodes[k].taxon - 1U];
      // A bare "_" is a blank to Newick and NEXUS, never to TNT, which has no blanks.
      if (format == TreeFormat::Tnt) {
        EXPECT_EQ(read.nodes[k].label, tntTreeName(name));
      } else {
        EXPECT_EQ(read.nodes[k].label, name == "Genus_species_2" ? "Genus species 2" : name);
      }
    }
  }
}

}  // namespace
}  // namespace qelta
