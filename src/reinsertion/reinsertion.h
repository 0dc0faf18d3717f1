// Safe taxonomic reinsertion: the taxa safe taxonomic reduction deleted put back onto each tree
// found for the reduced matrix, either at every position of least extra length, one taxon at a
// time, or beside the retained senior that stands for each.
#pragma once

#include <cstdint>
#include <vector>

#include "matrix/reinsertion_record.h"
#include "reduction/taxon_reduction.h"
#include "reinsertion/state_coding.h"
#include "trees/tree.h"

namespace qelta {

enum class ReinsertMode { Exact, Senior };

inline constexpr std::uint32_t kDefaultMaxTrees = 10000;

struct DeletedTaxon {
  TaxonDeletion deletion;
  bool noInformativeData = false;  // the "!" mark: it costs nothing anywhere, so goes nowhere
};

struct ReinsertionSettings {
  ReinsertMode mode = ReinsertMode::Exact;
  std::uint32_t maxTrees = kDefaultMaxTrees;
  unsigned threads = 0;  // 0: every core
};

struct Reinsertion {
  std::vector<Tree> trees;  // in the order of the input trees, each tree once
  ReinsertionRecord record;
};

// `trees` have their leaves' taxa (the retained taxa, each once); `deleted` ascending by taxon.
Reinsertion reinsertTaxa(const std::vector<Tree>& trees, const std::vector<DeletedTaxon>& deleted,
                         const StateCoding& coding, const ReinsertionSettings& settings);

// The deleted taxa of a reduction with their "!" mark, read from the table it was decided on.
std::vector<DeletedTaxon> deletedTaxa(const TaxonReduction& reduction,
                                      const EquivalenceTable& table);

// "Safe taxonomic reinsertion: K trees in, T trees out; D taxa put back, U left out"
std::string reinsertionSummary(const ReinsertionRecord& record);

}  // namespace qelta
