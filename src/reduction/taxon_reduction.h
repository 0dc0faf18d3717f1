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

// Decides the deletions on one equivalence table: j goes when some taxon has (i, j) of class C,
// or some earlier taxon i has (i, j) of class A or B. The taxa are those of the table's rows.
TaxonReduction reduceTaxa(const EquivalenceTable& table);

// The table the deletions are decided on: the recoded matrix's when the report has one, else
// that of the matrix as read.
const EquivalenceTable& lastEquivalenceTable(const AnalysisContext& context);

// "Safe taxonomic reduction: N of M taxa can be deleted"
std::string reductionSummary(const TaxonReduction& reduction);

}  // namespace qelta
