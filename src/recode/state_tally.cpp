// State tally and renumbering.
#include "recode/state_tally.h"

#include "matrix/analysis_context.h"

namespace qelta {

void tallyStates(AnalysisContext&, int) {}
void deriveStateCounts(StateTally&) {}
void renumberStates(AnalysisContext&, int) {}

}  // namespace qelta
