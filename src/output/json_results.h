// The results of a run as one JSON object, for scripts: the matrix described, the censuses,
// the tables of equivalents, the recoding changes and the randomisation test.
#pragma once

#include <string>

namespace qelta {

struct AnalysisContext;

// The JSON text, keys in a fixed order, ending with a line end. Reals are the numbers the
// report writes, with the report's decimals.
std::string renderJsonResults(const AnalysisContext& context, const std::string& version);

}  // namespace qelta
