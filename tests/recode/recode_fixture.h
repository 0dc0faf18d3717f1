// Builds a run context holding a small matrix given column by column, for the recoding tests.
#pragma once

#include <string>
#include <vector>

#include "matrix/analysis_context.h"
#include "support/context_fixture.h"

namespace qelta::testing {

struct Column {
  std::string cells;  // one symbol per taxon, taxon 1 first
  CharacterType type = CharacterType::Unspecified;
};

class RecodeFixture {
 public:
  // Every column must have one cell per taxon; the first column's length gives n.
  explicit RecodeFixture(const std::vector<Column>& columns) {
    AnalysisContext& context = fixture_.context();
    context.taxonCount = static_cast<std::uint16_t>(columns.front().cells.size());
    context.characterCount = static_cast<std::uint16_t>(columns.size());
    context.matrix.resize(context.taxonCount, context.characterCount);
    for (std::size_t c = 0; c < columns.size(); ++c) {
      const int character = static_cast<int>(c) + 1;
      context.matrix.setType(character, columns[c].type);
      for (std::size_t t = 0; t < columns[c].cells.size(); ++t) {
        context.matrix.setSymbol(static_cast<int>(t) + 1, character, columns[c].cells[t]);
      }
    }
  }

  AnalysisContext& context() { return fixture_.context(); }

  std::string column(int character) const { return columnOf(fixture_.context(), character); }

  const std::string& report() const { return fixture_.report(); }

 private:
  ContextFixture fixture_;
};

}  // namespace qelta::testing
