// Writing trees back in the notation they came in, the leaves named by the full matrix's taxa.
#pragma once

#include <string>
#include <vector>

#include "trees/tree.h"

namespace qelta {

// `names`: the full matrix's taxon names, taxon t at t - 1. Newick and NEXUS keep branch
// lengths and internal labels; NEXUS writes a TRANSLATE of tokens 1 to N over every taxon of
// the matrix and each tree's name and rooting; TNT writes "tread" with names. Lines end with LF.
std::string renderTreeFile(TreeFormat format, const std::vector<Tree>& trees,
                           const std::vector<std::string>& names);

// A name as one Newick or NEXUS word when a reader takes it back unchanged (a "_" read as a
// blank counts as unchanged), else in single quotes with a quote doubled. In NEXUS a name of
// digits alone is quoted too, or it would be read as a number (or a taxon's position). The
// NEXUS form serves the taxa of the reduced matrix as well as those of the trees.
std::string newickName(const std::string& name);
std::string nexusWord(const std::string& name);
// A name as one TNT word: blanks and the characters that end a word become "_".
std::string tntTreeName(const std::string& name);

}  // namespace qelta
