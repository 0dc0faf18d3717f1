// Every extra output of a run is rendered to text by a pure function and written here, one
// short call each, into the file claimed for it when the run started.
#include "app/outputs.h"

#include <functional>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "app/reinsertion_run.h"
#include "app/version.h"
#include "matrix/analysis_context.h"
#include "output/json_results.h"
#include "plot/missing_plot.h"
#include "plot/plot_from_run.h"
#include "reduction/deletions_table.h"
#include "reduction/reduced_matrix.h"
#include "reduction/taxon_reduction.h"

namespace qelta {

namespace {

constexpr std::string_view kTablesCut = "the tables of equivalents are too large to keep";

// Renders outputs into their files, telling of each that fails; one failure does not stop the
// others, so that every fault is told at once.
class OutputWriter {
 public:
  explicit OutputWriter(std::ostream& errors) : errors_(errors) {}

  // `render` gives the text, or nothing with `why` set when the output cannot be made.
  void write(OutputFile& file, const std::string& name,
             const std::function<std::optional<std::string>(std::string&)>& render) {
    std::string why;
    try {
      const std::optional<std::string> text = render(why);
      if (!text) return refuse(file, name, why);
      if (file.write(*text, why) && file.complete(why)) return;
    } catch (const std::bad_alloc&) {
      return refuse(file, name, "Out of memory");
    }
    errors_ << "qelta3: " << why << " - the file is not written\n";
    file.discard();
    failed_ = true;
  }
  void refuse(OutputFile& file, const std::string& name, std::string_view why) {
    errors_ << "qelta3: " << name << ": " << why << " - the file is not written\n";
    file.discard();
    failed_ = true;
  }
  bool allWritten() const { return !failed_; }

 private:
  std::ostream& errors_;
  bool failed_ = false;
};

std::optional<std::string> always(std::string text) {
  return text;
}

}  // namespace

void nameOutputsFromPrefix(RunOptions& options, DataFormat format,
                           std::optional<TreeFormat> trees) {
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
  if (trees) {
    if (options.reinsertedFileName.empty()) {
      options.reinsertedFileName = options.prefix + ".reinserted." + treeFileExtension(*trees);
    }
    if (options.placementsFileName.empty()) {
      options.placementsFileName = options.prefix + ".placements.tsv";
    }
  }
}

std::vector<std::string> requestedOutputNames(const RunOptions& options) {
  std::vector<std::string> names;
  for (const std::string* name :
       {&options.jsonFileName, &options.plotFileName, &options.reducedFileName,
        &options.deletionsFileName, &options.reinsertedFileName, &options.placementsFileName}) {
    if (!name->empty()) names.push_back(*name);
  }
  return names;
}

bool outputsNeedMatrixAsRead(const RunOptions& options) {
  return !options.plotFileName.empty() || !options.reducedFileName.empty() ||
         !options.treesFileName.empty();
}

const std::string& RequestedOutputs::nameOf(Kind kind) const {
  switch (kind) {
    case kJson:
      return options_.jsonFileName;
    case kPlot:
      return options_.plotFileName;
    case kReduced:
      return options_.reducedFileName;
    case kReinserted:
      return options_.reinsertedFileName;
    case kPlacements:
      return options_.placementsFileName;
    case kDeletions:
    case kKinds:
      break;
  }
  return options_.deletionsFileName;
}

bool RequestedOutputs::claim(std::string& failedName, std::string& error) {
  for (int kind = 0; kind < kKinds; ++kind) {
    const std::string& name = nameOf(static_cast<Kind>(kind));
    if (name.empty()) continue;
    if (!files_[static_cast<std::size_t>(kind)].open(name, error)) {
      failedName = name;
      discard();
      return false;
    }
  }
  return true;
}

bool RequestedOutputs::write(AnalysisContext& context, std::ostream& errors) {
  OutputWriter out(errors);
  // A table of equivalents too large to keep leaves its record empty: the outputs built on it
  // would tell of no equivalents at all, so they are refused rather than written wrong.
  const bool tablesKept = !context.equivalenceTablesCut;
  const CharacterMatrix& asRead = context.matrixAsRead ? *context.matrixAsRead : context.matrix;
  if (!options_.jsonFileName.empty()) {
    out.write(files_[kJson], options_.jsonFileName, [&](std::string& why) {
      if (!tablesKept) {
        why = kTablesCut;
        return std::optional<std::string>();
      }
      return always(renderJsonResults(context, kQeltaVersion));
    });
  }
  if (!options_.plotFileName.empty()) {
    out.write(files_[kPlot], options_.plotFileName, [&](std::string&) {
      return always(renderMissingPlot(plotInputFromRun(context, asRead)));
    });
  }
  const bool reduces = !options_.reducedFileName.empty() || !options_.deletionsFileName.empty();
  if (reduces && !tablesKept) {
    for (const Kind kind : {kReduced, kDeletions}) {
      if (!nameOf(kind).empty()) out.refuse(files_[kind], nameOf(kind), kTablesCut);
    }
  } else if (reduces) {
    // The reduced matrix and the table of deletions are decided on the run's last table.
    const TaxonReduction reduction = reduceRunTaxa(context);
    if (!options_.quiet) errors << "qelta3: " << reductionSummary(reduction) << '\n';
    if (!options_.reducedFileName.empty()) {
      out.write(files_[kReduced], options_.reducedFileName, [&](std::string& why) {
        return renderReducedMatrix(
            {asRead, context.characterCount, context.description, reduction.retained}, why);
      });
    }
    if (!options_.deletionsFileName.empty()) {
      out.write(files_[kDeletions], options_.deletionsFileName, [&](std::string&) {
        return always(renderDeletionsTable(reduction, context.description.taxonNames));
      });
    }
  }
  // The reinsertion was made, or refused, before the outputs; with the tables cut it is not.
  for (const auto& treeOutput :
       {std::pair{kReinserted, &reinsertedText_}, std::pair{kPlacements, &placementsText_}}) {
    const auto kind = treeOutput.first;
    const std::string& text = *treeOutput.second;
    if (nameOf(kind).empty()) continue;
    if (!tablesKept) {
      out.refuse(files_[kind], nameOf(kind), kTablesCut);
    } else {
      out.write(files_[kind], nameOf(kind), [&](std::string&) { return always(text); });
    }
  }
  return out.allWritten();
}

bool RequestedOutputs::commit(std::ostream& errors) {
  bool committed = true;
  for (OutputFile& file : files_) {
    std::string error;
    if (!file.isOpen() && !file.replacesByRename()) continue;
    if (file.commit(error)) continue;
    errors << "qelta3: " << error << " - the file is not written\n";
    committed = false;
  }
  return committed;
}

void RequestedOutputs::discard() {
  for (OutputFile& file : files_) file.discard();
}

}  // namespace qelta
