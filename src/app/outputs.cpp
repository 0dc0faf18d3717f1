// Every extra output of a run is rendered to text by a pure function and written here, one
// short call each, in the order the options list them.
#include "app/outputs.h"

#include <string>

#include "matrix/analysis_context.h"
#include "platform/output_file.h"
#include "plot/missing_plot.h"
#include "plot/plot_from_run.h"

namespace qelta {
namespace {

bool written(const std::string& path, std::string_view contents, std::ostream& errors) {
  std::string error;
  if (writeWholeFile(path, contents, error)) return true;
  errors << "qelta3: " << error << '\n';
  return false;
}

}  // namespace

bool writeRequestedOutputs(AnalysisContext& context, const RunOptions& options,
                           std::ostream& errors) {
  bool ok = true;
  if (!options.plotFileName.empty()) {
    const CharacterMatrix& asRead = context.matrixAsRead ? *context.matrixAsRead : context.matrix;
    ok = written(options.plotFileName, renderMissingPlot(plotInputFromRun(context, asRead)),
                 errors) &&
         ok;
  }
  return ok;
}

}  // namespace qelta
