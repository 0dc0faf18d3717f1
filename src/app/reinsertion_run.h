// The command line's safe taxonomic reinsertion: the tree file read when the run starts, and the
// deleted taxa put back onto its trees once the run has decided them.
#pragma once

#include <optional>
#include <ostream>
#include <string>

#include "app/run_options.h"
#include "trees/tree.h"

namespace qelta {

struct AnalysisContext;

// The trees of the file named; nothing, with `error` saying why, when the file cannot be read
// or holds no trees in any of the three notations.
std::optional<TreeFile> readTreesFile(const std::string& path, std::string& error);

// The extension of the reinserted trees named from a prefix: "tre", "nex" or "tnt".
const char* treeFileExtension(TreeFormat format);

struct ReinsertedTexts {
  std::string trees;
  std::string placements;
};

// Puts the run's deleted taxa back onto `trees`, as `options` say: fills context.reinsertion
// and the texts of the two outputs, and tells the summary (unless quiet) and a stop at
// --max-trees on `errors`. The fault of the trees, naming the tree and the label, when they are
// not trees of the reduced matrix; else empty.
std::string reinsertRunTaxa(AnalysisContext& context, const RunOptions& options, TreeFile& trees,
                            ReinsertedTexts& texts, std::ostream& errors);

}  // namespace qelta
