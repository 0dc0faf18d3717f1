// The data file reader: the two counts, then the report head, the title, the taxon rows and,
// under mixed treatment, the list of ordered characters.
#pragma once

namespace qelta {

struct AnalysisContext;

// Reads n and m; false when either is not a whole number.
bool readCounts(AnalysisContext& context);

// Reads ahead from just after the counts without changing what readMatrix will read: 0 when
// all n rows hold their m symbols, else the number of the first taxon whose row is cut short.
int firstIncompleteTaxon(AnalysisContext& context);

// Writes the report head, fills the matrix and its types, and asks the multistate question at
// the first "2". False when the input ended at a question or wait: the run is abandoned.
bool readMatrix(AnalysisContext& context);

}  // namespace qelta
