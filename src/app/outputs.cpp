// Every extra output of a run is rendered to text by a pure function and written here, one
// short call each.
#include "app/outputs.h"

#include <string>
#include <string_view>
#include <utility>

#include "app/version.h"
#include "matrix/analysis_context.h"
#include "output/json_results.h"
#include "platform/output_file.h"
#include "plot/missing_plot.h"
#include "plot/plot_from_run.h"
#include "reduction/deletions_table.h"
#include "reduction/reduced_matrix.h"
#include "reduction/taxon_reduction.h"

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
  // An output that could not be rendered: nothing is written under its name.
  void refuse(const std::string& path, const std::string& why) {
    errors_ << "qelta3: " << path << ": " << why << " - the file is not written\n";
    failed_ = true;
  }
  bool allWritten() const { return !failed_; }

 private:
  std::ostream& errors_;
  bool failed_ = false;
};

// The reduced matrix and the table of deletions, decided on the run's last table.
void writeReductionOutputs(const AnalysisContext& context, const RunOptions& options,
                           OutputWriter& out, std::ostream& errors) {
  const TaxonReduction reduction = reduceRunTaxa(context);
  if (!options.quiet) errors << "qelta3: " << reductionSummary(reduction) << '\n';
  if (!options.reducedFileName.empty()) {
    std::string why;
    const CharacterMatrix& asRead = context.matrixAsRead ? *context.matrixAsRead : context.matrix;
    const auto text = renderReducedMatrix(
        {asRead, context.characterCount, context.description, reduction.retained}, why);
    if (text) {
      out.write(options.reducedFileName, *text);
    } else {
      out.refuse(options.reducedFileName, why);
    }
  }
  if (!options.deletionsFileName.empty()) {
    out.write(options.deletionsFileName,
              renderDeletionsTable(reduction, context.description.taxonNames));
  }
}

}  // namespace

void nameOutputsFromPrefix(RunOptions& options, DataFormat format) {
  if (options.prefix.empty()) return;
  const char* const reducedExtension = format == DataFormat::Nexus ? ".reduced.nex"
                                       : format == DataFormat::Tnt ? ".reduced.tnt"
                                                                   : ".reduced.txt";
  // One row per output; an output that exists only with another option (input trees, say)
  // belongs here too, with its own condition.
  const std::pair<std::string*, const char*> outputs[] = {
      {&options.jsonFileName, ".json"},
      {&options.plotFileName, ".svg"},
      {&options.reducedFileName, reducedExtension},
      {&options.deletionsFileName, ".deletions.tsv"},
  };
  for (const auto& [name, suffix] : outputs) {
    if (name->empty()) *name = options.prefix + suffix;
  }
}

std::vector<std::string> requestedOutputNames(const RunOptions& options) {
  std::vector<std::string> names;
  for (const std::string* name : {&options.jsonFileName, &options.plotFileName,
                                  &options.reducedFileName, &options.deletionsFileName}) {
    if (!name->empty() && *name != kStandardOutputName) names.push_back(*name);
  }
  return names;
}

bool outputsNeedMatrixAsRead(const RunOptions& options) {
  return !options.plotFileName.empty() || !options.reducedFileName.empty();
}

bool writeRequestedOutputs(AnalysisContext& context, const RunOptions& options,
                           std::ostream& errors) {
  OutputWriter out(errors);
  // A table of equivalents too large to keep leaves its record empty: the outputs built on it
  // would tell of no equivalents at all, so they are refused rather than written wrong.
  const bool tablesKept = !context.equivalenceTablesCut;
  constexpr const char* kTablesCut = "the tables of equivalents are too large to keep";
  if (!options.jsonFileName.empty()) {
    if (tablesKept) {
      out.write(options.jsonFileName, renderJsonResults(context, kQeltaVersion));
    } else {
      out.refuse(options.jsonFileName, kTablesCut);
    }
  }
  if (!options.plotFileName.empty()) {
    const CharacterMatrix& asRead = context.matrixAsRead ? *context.matrixAsRead : context.matrix;
    out.write(options.plotFileName, renderMissingPlot(plotInputFromRun(context, asRead)));
  }
  if (tablesKept && (!options.reducedFileName.empty() || !options.deletionsFileName.empty())) {
    writeReductionOutputs(context, options, out, errors);
  }
  for (const std::string* name : {&options.reducedFileName, &options.deletionsFileName}) {
    if (!tablesKept && !name->empty()) out.refuse(*name, kTablesCut);
  }
  return out.allWritten();
}

}  // namespace qelta
