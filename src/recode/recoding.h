// The recoding pass: uninformative characters and single-taxon states become missing, and
// autapomorphic end states of ordered characters merge into their neighbours.
#pragma once

namespace qelta {

struct AnalysisContext;

void recodeCharacters(AnalysisContext& context);

}  // namespace qelta
