// Pairwise equivalence classification.
#include "equivalence/classification.h"

#include "matrix/analysis_context.h"

namespace qelta {

PairClassification classifyPair(const AnalysisContext&, int, int) { return {}; }

}  // namespace qelta
