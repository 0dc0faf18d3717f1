// The trees are scored on the matrix as read, where the parsimony program searched it, with the
// types the run gave the characters; the deletions are those of the reduced matrix the run
// writes, so the trees and the deletions cannot drift apart.
#include "app/reinsertion_run.h"

#include "matrix/analysis_context.h"
#include "matrix/data_file.h"
#include "reduction/taxon_reduction.h"
#include "reinsertion/placements_table.h"
#include "reinsertion/reinsertion.h"
#include "reinsertion/state_coding.h"
#include "reinsertion/tree_taxa.h"
#include "trees/tree_reader.h"
#include "trees/tree_writer.h"

namespace qelta {

// Loads a tree file and parses it, then puts the run's deleted taxa back into its trees and
// renders the trees and their placements as text. The parsed TreeFile passes from readTreesFile to
// reinsertRunTaxa, which needs the run's equivalence tables already made. Failures come back as
// messages: through `error` with an empty result from the first, as the returned string from the
// second, where an empty string means success.
std::optional<TreeFile> readTreesFile(const std::string& path, std::string& error) {
  DataFile file;
  if (!file.open(path)) {
    error = file.openFailure() == DataFile::OpenFailure::NotRegularFile
                ? "File " + path + " is not a regular file"
                : "File " + path + " does not exist";
    return std::nullopt;
  }
  std::string text;
  while (!file.atFileEnd()) text += file.readChar();
  // Checked before parsing, so that text cut short by a failed read is not taken for the whole
  // file.
  if (file.readFailed()) {
    error = "File " + path + " cannot be read";
    return std::nullopt;
  }
  std::string why;
  auto trees = readTreeFile(text, why);
  if (!trees) error = "Error in tree file " + path + " - " + why;
  return trees;
}

const char* treeFileExtension(TreeFormat format) {
  switch (format) {
    case TreeFormat::Nexus:
      return "nex";
    case TreeFormat::Tnt:
      return "tnt";
    case TreeFormat::Newick:
      break;
  }
  return "tre";
}

std::string reinsertRunTaxa(AnalysisContext& context, const RunOptions& options, TreeFile& trees,
                            ReinsertedTexts& texts, std::ostream& errors) {
  const TaxonReduction reduction = reduceRunTaxa(context);
  const std::vector<std::string>& names = context.description.taxonNames;
  // A mismatch returns before `texts` and context.reinsertion are set.
  if (std::string fault = matchTreeTaxa(trees, names, reduction); !fault.empty()) {
    return "Error in tree file " + options.treesFileName + " - " + fault;
  }
  // Recoding changes context.matrix, so the copy kept from before it is preferred;
  // outputsNeedMatrixAsRead asks for that copy when a trees file is named.
  const CharacterMatrix& asRead = context.matrixAsRead ? *context.matrixAsRead : context.matrix;
  const StateCoding coding = codeStates(asRead, context.characterCount, context.description,
                                        context.readOptions.gapsAsState);
  ReinsertionSettings settings;
  settings.mode = options.reinsertBesideSeniors ? ReinsertMode::Senior : ReinsertMode::Exact;
  settings.maxTrees = options.maxTrees;
  Reinsertion result = reinsertTaxa(
      trees.trees, deletedTaxa(reduction, lastEquivalenceTable(context)), coding, settings);
  // Reaching the limit is told but is no failure: the trees made so far are still rendered. The
  // notice appears even under `quiet`, which silences only the summary below.
  if (result.record.stoppedAtMaxTrees) {
    errors << "qelta3: --max-trees " << options.maxTrees << " reached: the first "
           << result.record.treesOut << " trees are written\n";
  }
  if (!options.quiet) errors << "qelta3: " << reinsertionSummary(result.record) << '\n';
  texts.trees = renderTreeFile(trees.format, result.trees, names);
  texts.placements = renderPlacementsTable(result.record, names);
  // Moved last, because the summary and the placements table above still read the record.
  context.reinsertion = std::move(result.record);
  return {};
}

}  // namespace qelta
