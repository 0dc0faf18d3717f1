// Names match exactly first; only a name that matches no taxon exactly is looked for with every
// "_" read as a blank, as Newick and NEXUS read a bare "_" and TNT writes a blank.
#include "reinsertion/tree_taxa.h"

#include <map>

namespace qelta {

namespace {

// Resolves leaves to full-matrix taxon numbers and checks that each tree holds the retained taxa
// once each. Two name maps, exact and blanked, are built once and serve all trees. A leaf goes by
// its number if it has one, then by exact name, then by blanked name. The first fault ends the
// work with a message, and leaves matched before it keep their taxon.
std::string blanked(std::string text) {
  for (char& c : text) {
    if (c == '_') c = ' ';
  }
  return text;
}

std::string quoted(const std::string& label) {
  std::string text(1, '"');
  // Takes at most the first 60 bytes, which keeps a message short when a label is very long.
  text.append(label, 0, 60);
  text += '"';
  return text;
}

}  // namespace

std::string matchTreeTaxa(TreeFile& file, const std::vector<std::string>& names,
                          const TaxonReduction& reduction) {
  std::map<std::string, std::uint16_t> exact;
  std::map<std::string, std::vector<std::uint16_t>> loose;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const auto taxon = static_cast<std::uint16_t>(k + 1);
    exact.emplace(names[k], taxon);
    // Names that differ only in "_" and blank share one entry, so its size tells whether a loose
    // match is unique.
    loose[blanked(names[k])].push_back(taxon);
  }
  // Indexed by taxon number from 1; slot 0 stays false.
  std::vector<bool> retained(names.size() + 1, false);
  for (const std::uint16_t taxon : reduction.retained) {
    if (taxon < retained.size()) retained[taxon] = true;
  }
  const std::size_t base = file.format == TreeFormat::Tnt ? 0 : 1;

  for (std::size_t t = 0; t < file.trees.size(); ++t) {
    const std::string tree = "tree " + std::to_string(t + 1) + ": ";
    std::vector<bool> seen(names.size() + 1, false);
    for (TreeNode& node : file.trees[t].nodes) {
      if (!node.isLeaf()) continue;
      std::uint16_t taxon = 0;
      if (node.number) {
        const std::uint64_t number = *node.number;
        // The test against `base` comes first because the subtraction is unsigned: NEXUS number 0
        // would wrap round to a huge index.
        if (number < base || number - base >= reduction.retained.size()) {
          return tree + "taxon number " + std::to_string(number) +
                 " is not in the reduced matrix of " + std::to_string(reduction.retained.size()) +
                 " taxa";
        }
        // With taxa 1, 3 and 4 retained, number 2 means taxon 3 in NEXUS (index 1) but taxon 4 in
        // TNT (index 2).
        taxon = reduction.retained[number - base];
      } else if (const auto found = exact.find(node.label); found != exact.end()) {
        taxon = found->second;
      } else if (const auto near = loose.find(blanked(node.label));
                 near != loose.end() && near->second.size() == 1) {
        // Given the names "a_b c" and "a b_c", the label "a b c" fits both and is refused rather
        // than guessed.
        taxon = near->second.front();
      } else {
        return tree + "label " + quoted(node.label) + " names no taxon of the matrix";
      }
      if (!retained[taxon]) {
        return tree + "label " + quoted(node.label) + " names a deleted taxon";
      }
      if (seen[taxon]) return tree + "label " + quoted(node.label) + " is there twice";
      seen[taxon] = true;
      node.taxon = taxon;
    }
    // Deleted and repeated taxa are ruled out by now, so finding no retained taxon unseen proves
    // the match one to one.
    for (const std::uint16_t taxon : reduction.retained) {
      if (!seen[taxon]) {
        return tree + "taxon " + std::to_string(taxon) + " " + quoted(names[taxon - 1U]) +
               " is missing";
      }
    }
  }
  return {};
}

}  // namespace qelta
