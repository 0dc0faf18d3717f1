// Randomisation test.
#include "missing/randomisation.h"

#include "matrix/analysis_context.h"

namespace qelta {

void runRandomisationTest(AnalysisContext&) {}

}  // namespace qelta
