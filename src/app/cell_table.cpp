// The cells of an embedding program as a NEXUS file: every cell checked here, so that a fault
// is told by taxon and character rather than by a line of a file the user never saw.
#include "app/cell_table.h"

#include <cstddef>
#include <set>
#include <string_view>

namespace qelta {

namespace {

constexpr std::string_view kDigits = "0123456789";
// Ten digits and 22 letters, 32 symbols in all: the alphabet used when none is given and some cell
// names a state other than a digit.
constexpr std::string_view kDigitsAndLetters = "0123456789ABCDEFGHIJKLMNOPQRSTUV";

// One cell as the NEXUS matrix writes it, and the state symbols it names.
struct CellText {
  // The states stay empty for "?" and "-", so these two pass the check against whatever alphabet
  // is in use.
  std::string text;
  std::string states;
};

bool isBlankOrComma(char c) {
  return c == ' ' || c == '\t' || c == ',';
}

// The result is a view into the text passed in, empty when that holds only blanks and tabs.
std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// A symbol that may stand for a state: printable, and no bracket, blank or role of its own.
bool mayBeState(char c) {
  // The unsigned value matters: where char is signed, bytes from 0x80 up would be negative. "?"
  // and "-" are shut out because the file declares them as the missing and gap symbols.
  const auto code = static_cast<unsigned char>(c);
  return code > ' ' && code < 0x7f &&
         std::string_view("?-(){}/,;:=[]'\"").find(c) == std::string_view::npos;
}

// The states between the brackets of "(01)" or "{0 1}", blanks and commas passed over.
std::optional<std::string> bracketStates(std::string_view inner) {
  std::string states;
  for (const char c : inner) {
    if (isBlankOrComma(c)) continue;
    if (!mayBeState(c)) return std::nullopt;
    states.push_back(c);
  }
  // Brackets with nothing but blanks or commas between them name no state, so "()" is refused.
  if (states.empty()) return std::nullopt;
  return states;
}

// The states of "0/1/2", each part one symbol.
std::optional<std::string> slashStates(std::string_view text) {
  std::string states;
  std::size_t start = 0;
  for (;;) {
    const std::size_t slash = text.find('/', start);
    // At the last part slash is npos, and substr cuts the huge length down to what is left. Each
    // part must be one symbol after trimming: "0 / 1" gives "01", while "0//1" and "0/" have an
    // empty part and are refused.
    const std::string_view part = trimmed(text.substr(start, slash - start));
    if (part.size() != 1 || !mayBeState(part[0])) return std::nullopt;
    states.push_back(part[0]);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (states.size() < 2) return std::nullopt;
  return states;
}

// Brings the accepted spellings to one form: "0/1" becomes "(01)" and "{0, 1}" becomes "{01}",
// round and curly brackets being kept apart. An empty cell, or several symbols without brackets or
// slashes such as "01", gives nullopt.
std::optional<CellText> readCell(std::string_view raw) {
  const std::string_view cell = trimmed(raw);
  if (cell.size() == 1) {
    if (cell[0] == '?' || cell[0] == '-') return CellText{std::string(cell), ""};
    if (!mayBeState(cell[0])) return std::nullopt;
    return CellText{std::string(cell), std::string(cell)};
  }
  if (cell.size() >= 2 && ((cell.front() == '(' && cell.back() == ')') ||
                           (cell.front() == '{' && cell.back() == '}'))) {
    const auto states = bracketStates(cell.substr(1, cell.size() - 2));
    if (!states) return std::nullopt;
    return CellText{cell.front() + *states + cell.back(), *states};
  }
  if (cell.find('/') != std::string_view::npos) {
    const auto states = slashStates(cell);
    if (!states) return std::nullopt;
    return CellText{"(" + *states + ")", *states};
  }
  return std::nullopt;
}

// A quote inside the text is doubled, as NEXUS expects: the name a'b is written 'a''b'.
std::string quoted(std::string_view text, char quote) {
  std::string out(1, quote);
  for (const char c : text) {
    out.push_back(c);
    if (c == quote) out.push_back(c);
  }
  out.push_back(quote);
  return out;
}

// Taxon and character count from 0 here, and the message counts characters from 1. The cell is
// shown as it was given, before trimming. The lookup relies on the cell count having been checked
// already.
std::string notACell(const CellTable& table, std::size_t taxon, std::size_t character,
                     const std::string& alphabet, bool alphabetGiven) {
  const std::string states =
      alphabetGiven ? "one of " + quoted(alphabet, '"')
                    : (alphabet == kDigits ? std::string("0 to 9") : std::string("0 to 9, A to V"));
  return "taxon " + quoted(table.taxonNames[taxon], '"') + ", character " +
         std::to_string(character + 1) + ": " +
         quoted(table.cells[taxon * static_cast<std::size_t>(table.characterCount) + character],
                '"') +
         " is not a state (" + states + "), \"?\", \"-\" or a set of states such as \"0/1\", " +
         "\"(01)\" or \"{01}\"";
}

// Returns the first fault found, or nullopt. Names are compared exactly, so "a" and "A" are
// different taxa. The set holds views into the table's own names, which outlive it.
std::optional<std::string> nameFault(const CellTable& table) {
  std::set<std::string_view> seen;
  for (std::size_t t = 0; t < table.taxonNames.size(); ++t) {
    const std::string& name = table.taxonNames[t];
    if (trimmed(name).empty()) return "taxon " + std::to_string(t + 1) + " has no name";
    for (const char c : name) {
      const auto code = static_cast<unsigned char>(c);
      // This includes tabs and line ends, which would break up the taxon's line in the matrix.
      if (code < ' ' || code == 0x7f) {
        return "the name of taxon " + std::to_string(t + 1) + " holds a control character";
      }
    }
    if (!seen.insert(name).second) return "taxon name " + quoted(name, '"') + " is given twice";
  }
  return std::nullopt;
}

}  // namespace

// On refusal `why` holds the reason; on success it is not touched.
std::optional<std::string> nexusFromCellTable(const CellTable& table, std::string& why) {
  const std::size_t taxa = table.taxonNames.size();
  // A negative count is taken as 0 and refused below; converted directly it would wrap to a huge
  // size.
  const std::size_t characters =
      table.characterCount > 0 ? static_cast<std::size_t>(table.characterCount) : std::size_t{0};
  if (taxa == 0) {
    why = "the matrix holds no taxa";
    return std::nullopt;
  }
  if (characters == 0) {
    why = "the matrix holds no characters";
    return std::nullopt;
  }
  // All later indexing by taxon * characters + character depends on this equality.
  if (table.cells.size() != taxa * characters) {
    why = "the matrix holds " + std::to_string(table.cells.size()) + " cells, not " +
          std::to_string(taxa) + " x " + std::to_string(characters);
    return std::nullopt;
  }
  if (const auto fault = nameFault(table)) {
    why = *fault;
    return std::nullopt;
  }

  // Unreadable cells are kept as nullopt for now, because the message about them names the
  // alphabet, which is known only after all cells have been read.
  std::vector<std::optional<CellText>> cells;
  cells.reserve(table.cells.size());
  bool digitsOnly = true;
  for (const std::string& raw : table.cells) {
    cells.push_back(readCell(raw));
    if (cells.back() && cells.back()->states.find_first_not_of(kDigits) != std::string::npos) {
      digitsOnly = false;
    }
  }
  const bool alphabetGiven = !table.alphabet.empty();
  for (std::size_t i = 0; i < table.alphabet.size(); ++i) {
    const char state = table.alphabet[i];
    // find gives the first place of a symbol, so a repeat shows as a different index: in "010" the
    // last 0 has index 2 but is found at 0.
    if (!mayBeState(state) || table.alphabet.find(state) != i) {
      why = "the states " + quoted(table.alphabet, '"') + " are not distinct symbols that may " +
            "stand for states";
      return std::nullopt;
    }
  }
  const std::string alphabet =
      alphabetGiven ? table.alphabet : std::string(digitsOnly ? kDigits : kDigitsAndLetters);
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const bool known =
        cells[i] && cells[i]->states.find_first_not_of(alphabet) == std::string::npos;
    // The first bad cell ends the work. With 5 characters, cell 7 is taxon index 1 and character
    // index 2, told as character 3.
    if (!known) {
      why = notACell(table, i / characters, i % characters, alphabet, alphabetGiven);
      return std::nullopt;
    }
  }

  // RESPECTCASE keeps "a" and "A" apart as states, since a given alphabet may hold both.
  std::string text = "#NEXUS\nBEGIN DATA;\n  DIMENSIONS NTAX=" + std::to_string(taxa) +
                     " NCHAR=" + std::to_string(characters) +
                     ";\n  FORMAT DATATYPE=STANDARD RESPECTCASE SYMBOLS=" + quoted(alphabet, '"') +
                     " MISSING=? GAP=-;\n  MATRIX\n";
  for (std::size_t t = 0; t < taxa; ++t) {
    text += quoted(table.taxonNames[t], '\'');
    text += ' ';
    // The cells need no separator, each being one symbol or a bracketed set. The loop above has
    // made sure that each of them holds a value.
    for (std::size_t c = 0; c < characters; ++c) text += cells[t * characters + c]->text;
    text += '\n';
  }
  text += "  ;\nEND;\n";
  return text;
}

}  // namespace qelta
