// The reduced matrix as a TNT file: xread with the title in quotes, the counts (characters
// first), one row per retained taxon with polymorphisms as "[01]", then the declared ordering
// as ccode commands (characters numbered from 0) and "proc /;".
#include <algorithm>
#include <array>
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
// split it or end the matrix, and one that begins with "&" would begin a block.
std::string tntName(const std::string& name) {
  if (name.empty()) return "_";
  std::string written = name;
  for (char& c : written) {
    if (isControlOrBlank(c) || c == ';' || c == '[' || c == ']' || c == '\'') c = '_';
  }
  // A word that begins with "&" marks a block of the matrix.
  if (written.front() == '&') written.front() = '_';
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

// States, "?" and "-" as they are, polymorphisms in square brackets.
CellNotation tntNotation(const MatrixDescription& description) {
  CellNotation notation;
  for (int code = 0; code < 256; ++code) {
    const char cell = static_cast<char>(code);
    const auto at = static_cast<std::size_t>(code);
    std::string& text = notation.text[at];
    if (cell == kMissing || cell == '-' || description.stateIndex(cell)) {
      text = cell;
    } else if (const CellSet* set = description.cellSet(cell)) {
      if (!setText(description, *set, '[', ']', text)) {
        text.clear();
        notation.refusal[at] = "a set holds a state beyond the " +
                               std::to_string(description.alphabet.size()) + " of the file";
      }
    } else {
      notation.refusal[at] = "the symbol '" + std::string(1, cell) + "' is no state of the file";
    }
  }
  return notation;
}

// States from "A" (10) on need TNT told of more states than its default before xread.
bool usesLetterStates(const ReducedMatrixSource& source) {
  constexpr std::size_t kFirstLetterState = 10;
  std::array<bool, 256> letter{};
  for (int code = 0; code < 256; ++code) {
    const char cell = static_cast<char>(code);
    const CellSet* set = source.description.cellSet(cell);
    letter[static_cast<std::size_t>(code)] =
        set != nullptr ? (set->states >> kFirstLetterState) != 0
                       : source.description.stateIndex(cell).value_or(0) >= kFirstLetterState;
  }
  for (const std::uint16_t taxon : source.taxa) {
    const char* cells = source.matrix.row(taxon);
    for (int c = 0; c < source.characterCount; ++c) {
      if (letter[static_cast<unsigned char>(cells[c])]) return true;
    }
  }
  return false;
}

void writeCcode(const std::vector<CharacterType>& types, std::string& text) {
  const std::vector<int> ordered = charactersOfType(types, CharacterType::Ordered);
  const std::vector<int> unordered = charactersOfType(types, CharacterType::Unordered);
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

  const CellNotation notation = tntNotation(description);
  std::string text;
  if (usesLetterStates(source)) text += "nstates 32;\n";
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
    if (!writeRow(source, source.taxa[k], notation, text, error)) return std::nullopt;
    text += '\n';
  }
  text += ";\n";
  if (const std::vector<CharacterType> types = reducedTypes(source); !types.empty()) {
    writeCcode(types, text);
  }
  text += "proc /;\n";
  return text;
}

}  // namespace qelta
