// The table of taxonomic equivalents and its key.
#pragma once

namespace qelta {

struct AnalysisContext;
struct MissingCensus;
class ReportFile;

// `rowCensus` supplies each row's count of "?": the original census for the matrix as read,
// the recoded census for the recoded matrix.
void writeEquivalenceTable(AnalysisContext& context, const MissingCensus& rowCensus);
void writeEquivalenceKey(ReportFile& report);

}  // namespace qelta
