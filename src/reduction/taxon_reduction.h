// Safe taxonomic reduction: which taxa the equivalence table lets go, and which retained taxon
// stands for each of them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "matrix/run_records.h"

namespace qelta {

struct AnalysisContext;

struct TaxonDeletion {
  std::uint16_t taxon = 0;
  char equivalenceClass = 'A';             // of the pair (retained, taxon): 'A', 'B' or 'C'
  std::uint16_t retained = 0;              // the lowest-numbered retained senior
  bool sameNode = false;                   // the "*" mark of that pair
  std::vector<std::uint16_t> allRetained;  // every retained senior, ascending

  friend bool operator==(const TaxonDeletion&, const TaxonDeletion&) = default;
};

struct TaxonReduction {
  std::uint32_t taxonCount = 0;
  std::vector<TaxonDeletion> deletions;  // ascending by taxon
  std::vector<std::uint16_t> retained;   // ascending

  friend bool operator==(const TaxonReduction&, const TaxonReduction&) = default;
};

// Decides the deletions on one equivalence table: j goes when it is not kept and some taxon i
// has (i, j) of class C, or some taxon i before j has (i, j) of class A or B, where the kept
// taxa come before all others and otherwise the order is by number. The taxa are those of the
// table's rows; kept numbers outside them are passed over.
TaxonReduction reduceTaxa(const EquivalenceTable& table,
                          const std::vector<std::uint16_t>& kept = {});

// The table the deletions are decided on: the recoded matrix's when the report has one, else
// that of the matrix as read.
const EquivalenceTable& lastEquivalenceTable(const AnalysisContext& context);

// The deletions of the run: decided on its last table, with the taxa kept on request.
TaxonReduction reduceRunTaxa(const AnalysisContext& context);

// "Safe taxonomic reduction: N of M taxa can be deleted"
std::string reductionSummary(const TaxonReduction& reduction);

// When taxon 1 is deleted and was not kept, the warning that the outgroup the parsimony
// programs take by default is gone; else nothing.
std::string outgroupWarning(const TaxonReduction& reduction, const std::vector<std::string>& names);

}  // namespace qelta
