// What the three writers of the reduced matrix share: the choice of writer, the place of a cell
// in messages, and the lists of declared characters.
#include "reduction/reduced_matrix.h"

#include "reduction/deletions_table.h"

namespace qelta {

std::optional<std::string> renderReducedMatrix(const ReducedMatrixSource& source,
                                               std::string& error) {
  switch (source.description.format) {
    case DataFormat::Nexus:
      return renderNexusMatrix(source, error);
    case DataFormat::Tnt:
      return renderTntMatrix(source, error);
    case DataFormat::Legacy:
      // Legacy leaves the switch for the return below, which also gives every path a result.
      break;
  }
  return renderLegacyMatrix(source, error);
}

bool writeRow(const ReducedMatrixSource& source, std::uint16_t taxon, const CellNotation& notation,
              std::string& text, std::string& error) {
  const char* cells = source.matrix.row(taxon);
  for (int c = 0; c < source.characterCount; ++c) {
    // Where char is signed, a code above 127 would be a negative index without this cast.
    const auto code = static_cast<unsigned char>(cells[c]);
    // An empty text marks a code the format cannot write. The cells before it are already in
    // `text`, so a caller drops the text on false.
    if (notation.text[code].empty()) {
      error = cellPlace(source, taxon, c + 1) + notation.refusal[code];
      return false;
    }
    text += notation.text[code];
  }
  return true;
}

bool setText(const MatrixDescription& description, const CellSet& set, char open, char close,
             std::string& text) {
  // Assigns rather than appends. On false the text holds an unfinished set, which nexusNotation
  // clears so that writeRow refuses the cell.
  text = open;
  for (std::size_t k = 0; k < 32; ++k) {
    // Bit k stands for the state at alphabet[k]: with alphabet "012", states 5 (bits 0 and 2)
    // gives "(02)".
    if ((set.states >> k & 1U) == 0) continue;
    if (k >= description.alphabet.size()) return false;
    text += description.alphabet[k];
  }
  text += close;
  return true;
}

std::string cellPlace(const ReducedMatrixSource& source, std::uint16_t taxon, int character) {
  return "taxon " + std::to_string(taxon) + " (" + taxonName(source.description.taxonNames, taxon) +
         "), character " + std::to_string(character) + ": ";
}

std::vector<CharacterType> reducedTypes(const ReducedMatrixSource& source) {
  const int count = source.characterCount;
  std::vector<CharacterType> types;
  bool analysed = false;
  // One specified type is enough to take all types from the matrix, including any still
  // unspecified.
  for (int j = 1; j <= count && !analysed; ++j) {
    analysed = source.matrix.type(j) != CharacterType::Unspecified;
  }
  if (analysed) {
    // A declared list of another length is passed over, since its entries could not be matched to
    // the characters; the result is then empty.
    for (int j = 1; j <= count; ++j) types.push_back(source.matrix.type(j));
  } else if (source.description.declaresOrdering &&
             source.description.declaredTypes.size() == static_cast<std::size_t>(count)) {
    types = source.description.declaredTypes;
  }
  return types;
}

std::vector<int> charactersOfType(const std::vector<CharacterType>& types, CharacterType type) {
  std::vector<int> characters;
  for (std::size_t k = 0; k < types.size(); ++k) {
    // Unspecified counts as unordered, so each character falls in exactly one of the two lists.
    const CharacterType given =
        types[k] == CharacterType::Ordered ? CharacterType::Ordered : CharacterType::Unordered;
    if (given == type) characters.push_back(static_cast<int>(k) + 1);
  }
  return characters;
}

// Expects ascending numbers. The offset shifts only what is written: {1, 2, 3, 5} with joiner "-"
// and offset -1 gives "0-2 4".
std::string characterRuns(const std::vector<int>& numbers, const std::string& joiner, int offset) {
  std::string text;
  for (std::size_t k = 0; k < numbers.size();) {
    std::size_t end = k;
    while (end + 1 < numbers.size() && numbers[end + 1] == numbers[end] + 1) ++end;
    if (!text.empty()) text += ' ';
    text += std::to_string(numbers[k] + offset);
    // A lone number gets no joiner, but a run of two does: {1, 2} gives "1-2".
    if (end > k) {
      text += joiner;
      text += std::to_string(numbers[end] + offset);
    }
    k = end + 1;
  }
  return text;
}

}  // namespace qelta
