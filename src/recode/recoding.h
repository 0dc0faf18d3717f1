// The recoding pass: uninformative characters and single-taxon states become missing, and
// autapomorphic end states of ordered characters merge into their neighbours.
#pragma once

namespace qelta {

struct AnalysisContext;

// Characters 1..m in order, one report line per change.
void recodeCharacters(AnalysisContext& context);
// One character: tally, renumber, then make it missing or recode its single-taxon states.
void recodeCharacter(AnalysisContext& context, int character);

}  // namespace qelta
