// The states "0" to "5" held in one character's column, and their renumbering to be
// consecutive from "0".
#pragma once

#include "matrix/run_records.h"

namespace qelta {

struct AnalysisContext;

// The state that `symbol` stands for, 0 to 5, or -1 for "?" and every other symbol.
int stateOfSymbol(char symbol);
char symbolOfState(int state);

// Makes context.tally the tally of the character's column over taxa 1..n.
void tallyStates(AnalysisContext& context, int character);
// Sets D and S afresh from the six counts.
void deriveStateCounts(StateTally& tally);
// With the character's tally current: renumbers its present states to "0" .. D-1, in the column
// and in the tally, keeping their order. D and S keep their values.
void renumberStates(AnalysisContext& context, int character);

// The steps of a renumbering. moveStateDown carries the count of the lowest present state above
// the vacant `target` onto it and gives that source state; rewriteColumnState gives every cell
// of the column holding `source` the symbol of `target`.
int moveStateDown(StateTally& tally, int target);
void rewriteColumnState(AnalysisContext& context, int character, int source, int target);

}  // namespace qelta
