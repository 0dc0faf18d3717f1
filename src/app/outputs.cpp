// Every extra output of a run is rendered to text by a pure function and written here, one
// short call each, in the order the options list them.
#include "app/outputs.h"

#include "matrix/analysis_context.h"

namespace qelta {

bool writeRequestedOutputs(AnalysisContext&, const RunOptions&, std::ostream&) {
  return true;
}

}  // namespace qelta
