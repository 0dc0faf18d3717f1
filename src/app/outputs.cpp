// Every extra output of a run is rendered to text by a pure function and written here, one
// short call each.
#include "app/outputs.h"

#include <string>
#include <string_view>

#include "app/version.h"
#include "matrix/analysis_context.h"
#include "output/json_results.h"
#include "platform/output_file.h"
#include "plot/missing_plot.h"
#include "plot/plot_from_run.h"

namespace qelta {

namespace {

// Writes outputs whole, telling of each that fails; one failure does not stop the others.
class OutputWriter {
 public:
  explicit OutputWriter(std::ostream& errors) : errors_(errors) {}

  void write(const std::string& path, std::string_view contents) {
    std::string error;
    if (writeWholeFile(path, contents, error)) return;
    errors_ << "qelta3: " << error << " - the file is not written\n";
    failed_ = true;
  }
  bool allWritten() const { return !failed_; }

 private:
  std::ostream& errors_;
  bool failed_ = false;
};

}  // namespace

bool outputsNeedMatrixAsRead(const RunOptions& options) {
  return !options.plotFileName.empty();
}

bool writeRequestedOutputs(AnalysisContext& context, const RunOptions& options,
                           std::ostream& errors) {
  OutputWriter out(errors);
  if (!options.jsonFileName.empty()) {
    out.write(options.jsonFileName, renderJsonResults(context, kQeltaVersion));
  }
  if (!options.plotFileName.empty()) {
    const CharacterMatrix& asRead = context.matrixAsRead ? *context.matrixAsRead : context.matrix;
    out.write(options.plotFileName, renderMissingPlot(plotInputFromRun(context, asRead)));
  }
  return out.allWritten();
}

}  // namespace qelta
