// The equivalence table of a context's matrix as the classification gives it, in report order.
#pragma once

#include "equivalence/pair_engine.h"
#include "matrix/analysis_context.h"
#include "matrix/run_records.h"

namespace qelta::testing {

// Builds an equivalence table straight from PairEngine: each taxon, numbered from 1, is classified
// against each other one, and both orders of a pair are classified separately. A taxon without
// equivalents still gets its row, so taxon i stays at index i - 1. The letter comes from the
// enum's numeric value, so kLetters must follow the enum's order.
inline char classLetter(EquivalenceClass value) {
  static constexpr char kLetters[] = {'-', 'A', 'B', 'C', 'D', 'E'};
  return kLetters[static_cast<int>(value)];
}

inline EquivalenceTable tableOf(const AnalysisContext& context, const MissingCensus& rowCensus) {
  const PairEngine engine(context);
  EquivalenceTable table;
  for (int i = 1; i <= context.taxonCount; ++i) {
    EquivalenceRow row;
    row.taxon = static_cast<std::uint16_t>(i);
    // Indexed by the taxon number itself, so missingPerTaxon needs taxonCount + 1 elements.
    row.missing = rowCensus.missingPerTaxon[static_cast<std::size_t>(i)];
    for (int j = 1; j <= context.taxonCount; ++j) {
      if (j == i) continue;
      const PairClassification pair = engine.classify(i, j);
      if (pair.equivalenceClass == EquivalenceClass::NotEquivalent) continue;
      row.equivalents.push_back({static_cast<std::uint16_t>(j), classLetter(pair.equivalenceClass),
                                 pair.sameNode, pair.noInformativeData});
    }
    table.push_back(std::move(row));
  }
  return table;
}

}  // namespace qelta::testing
