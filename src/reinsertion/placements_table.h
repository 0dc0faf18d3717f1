// The placements as tab-separated text: one line per input tree and deleted taxon.
#pragma once

#include <string>
#include <vector>

#include "matrix/reinsertion_record.h"

namespace qelta {

// `taxonNames` in file order. Lines end with LF.
std::string renderPlacementsTable(const ReinsertionRecord& record,
                                  const std::vector<std::string>& taxonNames);

}  // namespace qelta
