// The extra outputs a command line asks for: each claimed when the run starts, written after the
// report is complete, and put in place together with the report only when every one is whole.
#pragma once

#include <array>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "platform/output_file.h"
#include "trees/tree.h"

namespace qelta {

struct AnalysisContext;

// With a prefix P, names each output its own option left unnamed: P.json, P.svg, the reduced
// matrix with the extension of the data file's format, P.deletions.tsv, and with trees given
// P.reinserted.<ext> (as the tree file's format) and P.placements.tsv. The report is named by
// the command line itself (P.report.txt), before the data file is known.
void nameOutputsFromPrefix(RunOptions& options, DataFormat format,
                           std::optional<TreeFormat> trees = std::nullopt);

// The names the extra outputs asked for will be written to, "-" for the standard output
// included, in the order of the options.
std::vector<std::string> requestedOutputNames(const RunOptions& options);

// True when an output asked for needs the matrix as read, which the recoding changes: the run
// then keeps a copy in context.matrixAsRead.
bool outputsNeedMatrixAsRead(const RunOptions& options);

class RequestedOutputs {
 public:
  explicit RequestedOutputs(const RunOptions& options) : options_(options) {}

  // Claims every output asked for (see OutputFile::open); false, with `failedName` and `error`
  // ("NAME: reason") set, at the first that cannot be written.
  bool claim(std::string& failedName, std::string& error);
  // Renders each output into its claimed file and completes it, telling on `errors` of every
  // one that could not be written whole. True when every one is whole.
  bool write(AnalysisContext& context, std::ostream& errors);
  // Puts every output in place under its name; tells on `errors` of any that fails.
  bool commit(std::ostream& errors);
  // Gives every output up: nothing is put under their names.
  void discard();
  // The texts of the reinserted trees and the placements, made before the outputs are written.
  void holdReinsertion(std::string trees, std::string placements) {
    reinsertedText_ = std::move(trees);
    placementsText_ = std::move(placements);
  }

 private:
  enum Kind { kJson, kPlot, kReduced, kDeletions, kReinserted, kPlacements, kKinds };
  const std::string& nameOf(Kind kind) const;

  const RunOptions& options_;
  std::array<OutputFile, kKinds> files_;
  std::string reinsertedText_;
  std::string placementsText_;
};

}  // namespace qelta
