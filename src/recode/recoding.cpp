// Recoding pass.
#include "recode/recoding.h"

#include "matrix/analysis_context.h"

namespace qelta {

void recodeCharacters(AnalysisContext&) {}

}  // namespace qelta
