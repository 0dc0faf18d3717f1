// Matrices written as rows of symbols, one string per taxon, the way a test reads them best.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "matrix/analysis_context.h"

namespace qelta::testing {

// Makes the rows the matrix of the context: n is the number of rows, m the length of the first
// (every row must be as long), the store is sized for them, and the cells of taxa 1..n are the
// rows' symbols in order; the types are left unspecified.
void setRows(AnalysisContext& context, const std::vector<std::string>& rows);
// The same for a store of its own: sized for the rows, their symbols in taxa 1..n.
void setRows(CharacterMatrix& matrix, const std::vector<std::string>& rows);

// Sets the type of characters 1.. from letters: "O" ordered, "U" unordered, "-" left as it is.
void setTypes(AnalysisContext& context, std::string_view letters);
void setTypes(CharacterMatrix& matrix, std::string_view letters);

// The symbols of character `character` (1..m), taxa 1..n.
std::string columnOf(const AnalysisContext& context, int character);

// The number of "?" among the symbols.
std::uint32_t missingIn(std::string_view symbols);

}  // namespace qelta::testing
