// The checks a data file passes before it is read, shared by both ways into a run.
#pragma once

#include <string>

namespace qelta {

struct AnalysisContext;

// Checks the open data file in whatever format it is (see checkDataFile). Empty when the file
// can be read; else why not, in the words the user is shown.
std::string dataFileRefusal(AnalysisContext& context);

// After the matrix is read: why the data file could not be read whole ("File NAME cannot be
// read", "File NAME changed while it was read"), or nothing. The run then ends with status 1.
std::string dataFileReadFailure(const AnalysisContext& context);

// Why the data file `name` did not open, as the user is told: "File NAME does not exist", "...
// cannot be read (permission denied)" or "... is not a regular file".
std::string dataFileOpenFailure(const AnalysisContext& context, const std::string& name);

// True when `name` names the data file of the run (under whatever name), which no report may
// replace.
bool isTheDataFile(const AnalysisContext& context, const std::string& name);

// True when a report named `name` would replace something: a file, or a link whatever it leads
// to (or none). A folder is no file to replace (creating the report there fails instead).
bool reportNameTaken(const std::string& name);

// True when `name` can only be a folder (or is empty), which no output may be: a usage error
// rather than a file that failed.
bool namesAFolder(const std::string& name);

}  // namespace qelta
