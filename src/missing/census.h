// The census of missing entries (the record is in matrix/run_records.h): in all, per taxon, per
// character, the histogram of characters by their number of "?", and the between-taxon pairwise
// comparisons a "?" makes uninformative.
#pragma once

#include "matrix/run_records.h"

namespace qelta {

struct AnalysisContext;

void takeOriginalCensus(AnalysisContext& context);
void takeRecodedCensus(AnalysisContext& context);

}  // namespace qelta
