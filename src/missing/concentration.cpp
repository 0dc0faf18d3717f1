// Concentration indices.
#include "missing/concentration.h"

#include "matrix/analysis_context.h"

namespace qelta {

void computeConcentrationIndices(AnalysisContext&) {}

}  // namespace qelta
