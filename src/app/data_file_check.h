// The checks a data file passes before it is read, shared by both ways into a run.
#pragma once

#include <string>

namespace qelta {

struct AnalysisContext;

// Reads the counts of the open data file and checks them and the rows they announce. Empty
// when the file can be read; else why not, in the words the user is shown.
std::string dataFileRefusal(AnalysisContext& context);

// True when `name` names the data file of the run (under whatever name), which no report may
// replace.
bool isTheDataFile(const AnalysisContext& context, const std::string& name);

}  // namespace qelta
