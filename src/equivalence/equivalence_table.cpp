// Equivalence table and key.
#include "equivalence/equivalence_table.h"

#include "matrix/analysis_context.h"

namespace qelta {

void writeEquivalenceTable(AnalysisContext&, const MissingCensus&) {}
void writeEquivalenceKey(ReportFile&) {}

}  // namespace qelta
