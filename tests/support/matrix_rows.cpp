// Matrices from rows of symbols.
#include "support/matrix_rows.h"

#include <algorithm>

namespace qelta::testing {

// The rows' size fixes the counts in the context first, and the overload for a bare matrix then
// sizes the store and fills it.
void setRows(AnalysisContext& context, const std::vector<std::string>& rows) {
  context.taxonCount = static_cast<std::uint16_t>(rows.size());
  // An empty list gives 0 characters, because front() must not be called on an empty vector.
  context.characterCount = rows.empty() ? 0 : static_cast<std::uint16_t>(rows.front().size());
  setRows(context.matrix, rows);
}

void setRows(CharacterMatrix& matrix, const std::vector<std::string>& rows) {
  // Sizing comes before the loop, so that the cells exist when setSymbol fills them.
  matrix.resize(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (std::size_t t = 0; t < rows.size(); ++t) {
    for (std::size_t c = 0; c < rows[t].size(); ++c) {
      // Strings count from 0 but taxa and characters from 1: rows[0][2] becomes taxon 1, character
      // 3.
      matrix.setSymbol(static_cast<int>(t + 1), static_cast<int>(c + 1), rows[t][c]);
    }
  }
}

void setTypes(AnalysisContext& context, std::string_view letters) {
  setTypes(context.matrix, letters);
}

void setTypes(CharacterMatrix& matrix, std::string_view letters) {
  for (std::size_t c = 0; c < letters.size(); ++c) {
    // A "-" still uses up its position: "O-U" orders character 1, skips 2 and makes 3 unordered.
    if (letters[c] == '-') continue;
    matrix.setType(static_cast<int>(c + 1),
                   letters[c] == 'O' ? CharacterType::Ordered : CharacterType::Unordered);
  }
}

std::string columnOf(const AnalysisContext& context, int character) {
  std::string symbols;
  for (int t = 1; t <= context.taxonCount; ++t) symbols += context.matrix.symbol(t, character);
  return symbols;
}

std::uint32_t missingIn(std::string_view symbols) {
  return static_cast<std::uint32_t>(std::count(symbols.begin(), symbols.end(), kMissing));
}

}  // namespace qelta::testing
