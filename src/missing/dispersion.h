// The two dispersion blocks of the report: missing entries of the matrix as read, and
// uninformative entries after recoding.
#pragma once

namespace qelta {

struct AnalysisContext;

void reportMissingDispersion(AnalysisContext& context);
void reportUninformativeDispersion(AnalysisContext& context);

}  // namespace qelta
