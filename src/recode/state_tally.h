// The states held in one character's column, and their renumbering to be the first states of
// the alphabet.
#pragma once

#include "matrix/run_records.h"

namespace qelta {

struct AnalysisContext;

// Makes context.tally the tally of the character's column over taxa 1..n.
void tallyStates(AnalysisContext& context, int character);
// Sets D and S afresh from the counts.
void deriveStateCounts(StateTally& tally);
// With the character's tally current: renumbers its present states to the first D states of
// the alphabet ("0" .. D-1 for digits), in the column and in the tally, keeping their order. D
// and S keep their values.
void renumberStates(AnalysisContext& context, int character);

// The steps of a renumbering. moveStateDown carries the count of the lowest present state above
// the vacant `target` onto it and gives that source state; rewriteColumnState gives every cell
// of the column holding `source` the symbol of `target`.
int moveStateDown(StateTally& tally, int target);
void rewriteColumnState(AnalysisContext& context, int character, int source, int target);

}  // namespace qelta
