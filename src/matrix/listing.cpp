// Matrix listing.
#include "matrix/listing.h"

#include "matrix/analysis_context.h"

namespace qelta {

void listMatrix(AnalysisContext&) {}

}  // namespace qelta
