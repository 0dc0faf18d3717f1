// Dispersion reports.
#include "missing/dispersion.h"

#include "matrix/analysis_context.h"

namespace qelta {

void reportMissingDispersion(AnalysisContext&) {}
void reportUninformativeDispersion(AnalysisContext&) {}

}  // namespace qelta
