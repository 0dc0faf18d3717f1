// Accepting or refusing the data file that has just been opened, in every format.
#pragma once

#include <optional>
#include <string>

namespace qelta {

struct AnalysisContext;

// Why the open data file is refused, in the words the user is shown after "Error in Input file
// NAME - ", or nothing when it is accepted. A legacy file is checked by its counts and rows and
// read when the report is written; a NEXUS or TNT file is read whole here, into the matrix,
// the counts and the description of the context, with its read options applied.
std::optional<std::string> checkDataFile(AnalysisContext& context);

}  // namespace qelta
