// The reduced matrix as a TNT file: xread with the title in quotes, the counts (characters
// first), one row per retained taxon with polymorphisms as "[01]", then the declared ordering
// as ccode commands (characters numbered from 0) and "proc /;".
#include <algorithm>
#include <string_view>

#include "reduction/deletions_table.h"
#include "reduction/reduced_matrix.h"

namespace qelta {

namespace {

// TNT takes names up to this length unless told otherwise with taxname.
constexpr std::size_t kDefaultNameLength = 32;

bool isControlOrBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
}

// A name is one word: blanks and the characters that end a row or open a polymorphism would
// split it or end the matrix.
std::string tntName(const std::string& name) {
  if (name.empty()) return "_";
  std::string written = name;
  for (char& c : written) {
    if (isControlOrBlank(c) || c == ';' || c == '[' || c == ']' || c == '\'') c = '_';
  }
  return written;
}

// The title ends at the next quote, so it holds none.
std::string tntTitle(const std::string& title) {
  std::string written;
  for (const char c : title) {
    if (c == '\'') continue;
    written += isControlOrBlank(c) ? ' ' : c;
  }
  return written;
}

bool writeCell(const ReducedMatrixSource& source, std::uint16_t taxon, int character,
               std::string& text, std::string& error) {
  const MatrixDescription& description = source.description;
  const char cell = source.matrix.symbol(taxon, character);
  if (cell == kMissing || cell == '-' || description.stateIndex(cell)) {
    text += cell;
    return true;
  }
  if (const CellSet* set = description.cellSet(cell)) {
    text += '[';
    for (std::size_t k = 0; k < 32; ++k) {
      if ((set->states >> k & 1U) == 0) continue;
      if (k >= description.alphabet.size()) {
        error = cellPlace(source, taxon, character) + "a set holds a state beyond the " +
                std::to_string(description.alphabet.size()) + " of the file";
        return false;
      }
      text += description.alphabet[k];
    }
    text += ']';
    return true;
  }
  error = cellPlace(source, taxon, character) + "the symbol '" + std::string(1, cell) +
          "' is no state of the file";
  return false;
}

bool beyondNine(const MatrixDescription& description) {
  return std::any_of(description.alphabet.begin(), description.alphabet.end(),
                     [](char c) { return c < '0' || c > '9'; });
}

void writeCcode(const ReducedMatrixSource& source, std::string& text) {
  const std::vector<int> ordered = declaredCharacters(source.description, CharacterType::Ordered);
  const std::vector<int> unordered =
      declaredCharacters(source.description, CharacterType::Unordered);
  text += "ccode";
  if (!ordered.empty()) text.append(" + ").append(characterRuns(ordered, ".", -1));
  if (!unordered.empty()) text.append(" - ").append(characterRuns(unordered, ".", -1));
  text += ";\n";
}

}  // namespace

std::optional<std::string> renderTntMatrix(const ReducedMatrixSource& source, std::string& error) {
  const MatrixDescription& description = source.description;
  std::vector<std::string> names;
  std::size_t longest = 0;
  for (const std::uint16_t taxon : source.taxa) {
    names.push_back(tntName(taxonName(description.taxonNames, taxon)));
    longest = std::max(longest, names.back().size());
  }

  std::string text;
  if (beyondNine(description)) text += "nstates 32;\n";
  if (longest > kDefaultNameLength) {
    text.append("taxname +").append(std::to_string(longest)).append(";\n");
  }
  text += "xread\n";
  if (!description.title.empty()) {
    text.append("'").append(tntTitle(description.title)).append("'\n");
  }
  text.append(std::to_string(source.characterCount)).append(" ");
  text.append(std::to_string(source.taxa.size())).append("\n");
  for (std::size_t k = 0; k < source.taxa.size(); ++k) {
    text += names[k];
    text += ' ';
    for (int c = 1; c <= source.characterCount; ++c) {
      if (!writeCell(source, source.taxa[k], c, text, error)) return std::nullopt;
    }
    text += '\n';
  }
  text += ";\n";
  const bool typesDeclared = description.declaresOrdering && source.characterCount > 0 &&
                             description.declaredTypes.size() == source.characterCount;
  if (typesDeclared) writeCcode(source, text);
  text += "proc /;\n";
  return text;
}

}  // namespace qelta
