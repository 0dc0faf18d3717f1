// Counting the missing entries.
#include "missing/census.h"

#include "matrix/analysis_context.h"

namespace qelta {

void takeOriginalCensus(AnalysisContext&) {}
void takeRecodedCensus(AnalysisContext&) {}

}  // namespace qelta
