// The listing of the matrix in the report: symbols 75 to a line, the rule and the type row.
#pragma once

namespace qelta {

struct AnalysisContext;

void listMatrix(AnalysisContext& context);

}  // namespace qelta
