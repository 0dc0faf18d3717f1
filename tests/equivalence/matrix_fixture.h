// A context holding a small matrix given as rows of symbols, with the original census's
// per-taxon "?" counts filled in and the recoded census left at zero, as before recoding.
#pragma once

#include <string>
#include <vector>

#include "matrix/analysis_context.h"
#include "support/context_fixture.h"

namespace qelta::testing {

class MatrixFixture {
 public:
  // Every row must have the same length; that length is m.
  explicit MatrixFixture(const std::vector<std::string>& rows) {
    AnalysisContext& context = fixture_.context();
    setRows(context, rows);
    context.originalCensus.reset(context.taxonCount, context.characterCount);
    context.recodedCensus.reset(context.taxonCount, context.characterCount);
    for (std::size_t t = 0; t < rows.size(); ++t) {
      context.originalCensus.missingPerTaxon[t + 1] = missingIn(rows[t]);
    }
  }

  // The recoded matrix and its recount: replaces the cells and fills the recoded census's
  // per-taxon counts; the original census keeps the counts of the matrix as read.
  void recode(const std::vector<std::string>& rows) {
    AnalysisContext& context = fixture_.context();
    setRows(context, rows);
    for (std::size_t t = 0; t < rows.size(); ++t) {
      context.recodedCensus.missingPerTaxon[t + 1] = missingIn(rows[t]);
    }
  }

  AnalysisContext& context() { return fixture_.context(); }
  const std::string& report() const { return fixture_.report(); }

 private:
  ContextFixture fixture_;
};

}  // namespace qelta::testing
