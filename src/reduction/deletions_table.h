// The table of deletions as tab-separated text for R and Python: one line per deleted taxon,
// naming the retained taxon that stands for it.
#pragma once

#include <string>
#include <vector>

#include "reduction/taxon_reduction.h"

namespace qelta {

// `taxonNames` in file order (taxon t is element t - 1). Lines end with LF.
std::string renderDeletionsTable(const TaxonReduction& reduction,
                                 const std::vector<std::string>& taxonNames);

// A name as a user sees it: blanks, tabs and line ends trimmed at both ends, the tabs and line
// ends inside it made blanks.
std::string displayName(const std::string& name);

// The name of a taxon, or an empty one when the names do not reach it.
const std::string& taxonName(const std::vector<std::string>& taxonNames, std::uint16_t taxon);

}  // namespace qelta
