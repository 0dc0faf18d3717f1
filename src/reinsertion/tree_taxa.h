// Matching the leaves of the trees found for the reduced matrix to the taxa of the full one.
#pragma once

#include <string>
#include <vector>

#include "reduction/taxon_reduction.h"
#include "trees/tree.h"

namespace qelta {

// Gives every leaf its taxon: a name as the matrix has it (or with "_" and blank taken as one),
// a NEXUS number counted from 1 and a TNT number from 0 in the reduced matrix's order. Empty
// when every tree holds each retained taxon once and nothing else; else what is wrong, naming
// the tree and the label.
std::string matchTreeTaxa(TreeFile& file, const std::vector<std::string>& names,
                          const TaxonReduction& reduction);

}  // namespace qelta
