// Builds a run context holding a small matrix given column by column, for the recoding tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "matrix/analysis_context.h"
#include "support/fixed_clock.h"
#include "support/scripted_console.h"

namespace qelta::testing {

struct Column {
  std::string cells;  // one symbol per taxon, taxon 1 first
  CharacterType type = CharacterType::Unspecified;
};

class RecodeFixture {
 public:
  // Every column must have one cell per taxon; the first column's length gives n.
  explicit RecodeFixture(const std::vector<Column>& columns)
      : context_(std::make_unique<AnalysisContext>(console_, clock_)) {
    context_->taxonCount = static_cast<std::uint16_t>(columns.front().cells.size());
    context_->characterCount = static_cast<std::uint16_t>(columns.size());
    context_->matrix.resize(context_->taxonCount, context_->characterCount);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const int character = static_cast<int>(c) + 1;
      context_->matrix.setType(character, columns[c].type);
      for (std::size_t t = 0; t < columns[c].cells.size(); ++t) {
        context_->matrix.setSymbol(static_cast<int>(t) + 1, character, columns[c].cells[t]);
      }
    }
    context_->reportFile.openInMemory();
  }

  AnalysisContext& context() { return *context_; }

  std::string column(int character) const {
    std::string cells;
    for (int taxon = 1; taxon <= context_->taxonCount; ++taxon) {
      cells += context_->matrix.symbol(taxon, character);
    }
    return cells;
  }

  const std::string& report() const { return context_->reportFile.contents(); }

 private:
  ScriptedConsole console_;
  FixedClock clock_;
  std::unique_ptr<AnalysisContext> context_;
};

}  // namespace qelta::testing
