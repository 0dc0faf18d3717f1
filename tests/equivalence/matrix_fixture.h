// A context holding a small matrix given as rows of symbols, with the original census's
// per-taxon "?" counts filled in and the recoded census left at zero, as before recoding.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "matrix/analysis_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace qelta::testing {

inline std::uint16_t countMissing(const std::string& row) {
  std::uint16_t missing = 0;
  for (const char symbol : row) {
    if (symbol == kMissing) ++missing;
  }
  return missing;
}

class MatrixFixture {
 public:
  // Every row must have the same length; that length is m.
  explicit MatrixFixture(const std::vector<std::string>& rows)
      : context_(std::make_unique<AnalysisContext>(console_, clock_)) {
    setCells(rows);
    context_->originalCensus.reset(context_->taxonCount, context_->characterCount);
    context_->recodedCensus.reset(context_->taxonCount, context_->characterCount);
    for (std::size_t t = 0; t < rows.size(); ++t) {
      context_->originalCensus.missingPerTaxon[t + 1] = countMissing(rows[t]);
    }
    context_->reportFile.openInMemory();
  }

  // The recoded matrix and its recount: replaces the cells and fills the recoded census's
  // per-taxon counts; the original census keeps the counts of the matrix as read.
  void recode(const std::vector<std::string>& rows) {
    setCells(rows);
    for (std::size_t t = 0; t < rows.size(); ++t) {
      context_->recodedCensus.missingPerTaxon[t + 1] = countMissing(rows[t]);
    }
  }

  AnalysisContext& context() { return *context_; }
  const std::string& report() const { return context_->reportFile.contents(); }

 private:
  void setCells(const std::vector<std::string>& rows) {
    context_->taxonCount = static_cast<std::uint16_t>(rows.size());
    context_->characterCount = rows.empty() ? 0 : static_cast<std::uint16_t>(rows[0].size());
    context_->matrix.resize(context_->taxonCount, context_->characterCount);
    for (std::size_t t = 0; t < rows.size(); ++t) {
      for (std::size_t c = 0; c < rows[t].size(); ++c) {
        context_->matrix.setSymbol(static_cast<int>(t + 1), static_cast<int>(c + 1), rows[t][c]);
      }
    }
  }

  ScriptedConsole console_;
  FixedClock clock_;
  std::unique_ptr<AnalysisContext> context_;
};

}  // namespace qelta::testing
