// Reading the data file into the matrix, echoing the head of the report.
#include "matrix/reader.h"

#include "matrix/analysis_context.h"

namespace qelta {

bool readCounts(AnalysisContext&) { return false; }
int firstIncompleteTaxon(AnalysisContext&) { return 0; }
bool readMatrix(AnalysisContext&) { return true; }

}  // namespace qelta
