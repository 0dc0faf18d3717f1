// The report's closing section: which taxa safe taxonomic reduction deletes and which stay,
// then how the run was made, so that it can be repeated.
#pragma once

#include <string>
#include <vector>


namespace qelta {

struct AnalysisContext;

// The lines of the "Run" part, without line ends.
std::vector<std::string> runLines(const AnalysisContext& context);

// Writes the section to the context's report, the deletions decided on the run's last table
// with its kept taxa.
void writeClosingSection(AnalysisContext& context);

}  // namespace qelta
