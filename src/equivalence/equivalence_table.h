// The table of taxonomic equivalents and its key.
#pragma once

#include <cstddef>
#include <cstdint>

#include "matrix/run_records.h"

namespace qelta {

struct AnalysisContext;
class ReportFile;

// Classifies every pair of taxa of the context's matrix, the rows in the report's order.
// `rowCensus` supplies each row's count of "?": the original census for the matrix as read,
// the recoded census for the recoded matrix.
EquivalenceTable tabulateEquivalents(const AnalysisContext& context,
                                     const MissingCensus& rowCensus);
// The table's block of the report, for a matrix of m characters.
void writeEquivalenceTable(ReportFile& report, const EquivalenceTable& table, int characterCount);

// Writes the table to the context's report and gives it, or, when it holds more than
// `mostKept` equivalents, gives an empty table and sets context.equivalenceTablesCut.
EquivalenceTable reportEquivalents(AnalysisContext& context, const MissingCensus& rowCensus,
                                   std::size_t mostKept);

// The phases, keeping at most kMaxKeptEquivalents: the table of the matrix as read into
// context.originalTable, and that of the recoded matrix into context.recodedTable, each written to
// the report.
void reportOriginalEquivalents(AnalysisContext& context);
void reportRecodedEquivalents(AnalysisContext& context);

// About how many bytes the table's block of the report will take, worked out in a small part
// of the time the table takes: the rows of at most `sampledRows` index taxa, evenly spread
// over the matrix, are made and measured and their size scaled to every row.
std::uint64_t estimateEquivalenceTableBytes(const AnalysisContext& context,
                                            const MissingCensus& rowCensus, int sampledRows = 64);

void writeEquivalenceKey(ReportFile& report);

}  // namespace qelta
