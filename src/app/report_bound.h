// The bound on the report: a table of equivalents can take far more room than the data file it
// comes from (n taxa, n(n - 1) equivalents), so before each table is written its size is
// estimated and set against the room left where the report is stored.
#pragma once

#include <cstdint>
#include <string>

#include "matrix/run_records.h"

namespace qelta {

struct AnalysisContext;

// A size as the user is told it: "19.8 GB", "3.1 MB", "12.0 kB", one decimal, powers of 1000.
std::string formatByteSize(std::uint64_t bytes);

// Empty when the table built on `rowCensus` fits where the report is stored (or when that
// place does not tell its free room: a pipe, a device); else why not, in the words the user is
// shown.
std::string reportRoomShortfall(const AnalysisContext& context, const MissingCensus& rowCensus);

}  // namespace qelta
