// The reduced matrix as a NEXUS file: one DATA block with the dimensions, the format as the
// data file declared it (states, missing and gap symbols), the matrix with polymorphisms as
// "(01)" and uncertainties as "{01}", and an ASSUMPTIONS block with the declared ordering.
#include <algorithm>
#include <cctype>
#include <string_view>

#include "reduction/deletions_table.h"
#include "reduction/reduced_matrix.h"
#include "trees/tree_writer.h"

namespace qelta {

namespace {

// Names are padded to a common column, but a very long name does not push every row out.
constexpr std::size_t kLongestPaddedName = 40;
constexpr std::string_view kPunctuation = "()[]{}/\\,;:=*'\"`+-<>";

bool isPunctuation(char c) {
  return kPunctuation.find(c) != std::string_view::npos;
}

bool isControlOrBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
}

// A comment cannot hold its own brackets.
std::string commentText(const std::string& text) {
  std::string written;
  for (const char c : text) {
    if (c == '[') {
      written += '(';
    } else if (c == ']') {
      written += ')';
    } else {
      written += isControlOrBlank(c) ? ' ' : c;
    }
  }
  return written;
}

// RESPECTCASE whenever two symbols of the file are one letter in two cases: two states, or a
// state and the missing or gap symbol.
bool needsRespectCase(const std::string& symbols) {
  for (const char c : symbols) {
    const auto letter = static_cast<unsigned char>(c);
    if (std::isalpha(letter) == 0) continue;
    const char other =
        static_cast<char>(std::islower(letter) != 0 ? std::toupper(letter) : std::tolower(letter));
    if (symbols.find(other) != std::string::npos) return true;
  }
  return false;
}

// A gap is declared only where a retained cell holds one: a file that declared none may have
// its missing symbol where the usual gap symbol would stand.
bool holdsGaps(const ReducedMatrixSource& source) {
  for (const std::uint16_t taxon : source.taxa) {
    const char* cells = source.matrix.row(taxon);
    if (std::find(cells, cells + source.characterCount, '-') != cells + source.characterCount) {
      return true;
    }
  }
  return false;
}

bool usableSymbol(char c) {
  return !isControlOrBlank(c) && !isPunctuation(c) && static_cast<unsigned char>(c) < 0x80;
}

// The missing and gap symbols may be punctuation ("?", "-"), but no character that ends the
// FORMAT word or command.
bool usableMark(char c) {
  return !isControlOrBlank(c) && c != ';' && c != '\'' && c != '"' && c != '=' &&
         static_cast<unsigned char>(c) < 0x80;
}

// Missing and gap cells in the symbols the file declared, sets in brackets, states as they are.
CellNotation nexusNotation(const MatrixDescription& description) {
  CellNotation notation;
  for (int code = 0; code < 256; ++code) {
    const char cell = static_cast<char>(code);
    const auto at = static_cast<std::size_t>(code);
    std::string& text = notation.text[at];
    if (cell == kMissing) {
      text = description.missingSymbol;
    } else if (cell == '-') {
      text = description.gapSymbol;
    } else if (const CellSet* set = description.cellSet(cell)) {
      const char open = set->uncertain ? '{' : '(';
      const char close = set->uncertain ? '}' : ')';
      if (!setText(description, *set, open, close, text)) {
        text.clear();
        notation.refusal[at] = "a set holds a state beyond the " +
                               std::to_string(description.alphabet.size()) + " of the file";
      }
    } else if (description.stateIndex(cell)) {
      text = cell;
    } else {
      notation.refusal[at] = "the symbol '" + std::string(1, cell) + "' is no state of the file";
    }
  }
  return notation;
}

void writeTypeSet(const std::vector<CharacterType>& types, std::string& text) {
  const std::vector<int> ordered = charactersOfType(types, CharacterType::Ordered);
  const std::vector<int> unordered = charactersOfType(types, CharacterType::Unordered);
  text += "\nBEGIN ASSUMPTIONS;\n\tTYPESET * UNTITLED =";
  if (!ordered.empty()) text.append(" ord: ").append(characterRuns(ordered, "-", 0));
  if (!ordered.empty() && !unordered.empty()) text += ',';
  if (!unordered.empty()) text.append(" unord: ").append(characterRuns(unordered, "-", 0));
  text += ";\nEND;\n";
}

}  // namespace

std::optional<std::string> renderNexusMatrix(const ReducedMatrixSource& source,
                                             std::string& error) {
  const MatrixDescription& description = source.description;
  for (const char c : description.alphabet) {
    if (!usableSymbol(c)) {
      error = "the state symbol '" + std::string(1, c) + "' cannot be declared in NEXUS";
      return std::nullopt;
    }
  }
  const bool gaps = holdsGaps(source);
  const bool gapClashes = description.gapSymbol == description.missingSymbol ||
                          description.stateIndex(description.gapSymbol).has_value();
  if (!usableMark(description.missingSymbol) ||
      (gaps && (!usableMark(description.gapSymbol) || gapClashes))) {
    error = "the missing or gap symbol cannot be declared in NEXUS";
    return std::nullopt;
  }
  std::string symbols = description.alphabet + description.missingSymbol;
  if (gaps) symbols += description.gapSymbol;

  std::string text = "#NEXUS\n";
  if (!description.title.empty()) {
    text.append("[").append(commentText(description.title)).append("]\n");
  }
  text.append("\nBEGIN DATA;\n\tDIMENSIONS NTAX=").append(std::to_string(source.taxa.size()));
  text.append(" NCHAR=").append(std::to_string(source.characterCount)).append(";\n");
  text += "\tFORMAT DATATYPE=STANDARD";
  if (needsRespectCase(symbols)) text += " RESPECTCASE";
  // No blanks between the symbols: some readers split the value at them.
  text.append(" SYMBOLS=\"").append(description.alphabet).append("\" MISSING=");
  text += description.missingSymbol;
  if (gaps) {
    text += " GAP=";
    text += description.gapSymbol;
  }
  text += ";\n\tMATRIX\n";

  const CellNotation notation = nexusNotation(description);
  std::vector<std::string> names;
  std::size_t width = 0;
  for (const std::uint16_t taxon : source.taxa) {
    names.push_back(nexusWord(taxonName(description.taxonNames, taxon)));
    width = std::max(width, std::min(names.back().size(), kLongestPaddedName));
  }
  for (std::size_t k = 0; k < source.taxa.size(); ++k) {
    text += '\t';
    text += names[k];
    text.append(width > names[k].size() ? width - names[k].size() + 2 : 2, ' ');
    if (!writeRow(source, source.taxa[k], notation, text, error)) return std::nullopt;
    text += '\n';
  }
  text += "\t;\nEND;\n";

  if (const std::vector<CharacterType> types = reducedTypes(source); !types.empty()) {
    writeTypeSet(types, text);
  }
  return text;
}

}  // namespace qelta
