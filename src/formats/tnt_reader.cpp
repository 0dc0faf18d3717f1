// Reading a TNT file: xread with its title, counts and rows, the kinds of its blocks, and the
// ccode commands after it.
#include "formats/tnt_reader.h"

#include <cctype>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "formats/cell_coder.h"
#include "formats/nexus_tokens.h"
#include "formats/row_reader.h"
#include "formats/tnt_commands.h"
#include "formats/type_ranges.h"

namespace qelta {

namespace {

constexpr std::string_view kTntStates = "0123456789ABCDEFGHIJKLMNOPQRSTUV";
constexpr std::size_t kTitleLength = 80;
constexpr std::size_t kLongestNumber = 9;
constexpr std::size_t kShownLength = 40;
// The most of a command's name, or of a number in a ccode, that is kept: the rest of a longer
// word is passed over without being held.
constexpr std::size_t kKeptWordLength = 64;
// A title in quotes is kept as far as it can reach 80 characters with its line ends.
constexpr std::size_t kKeptTitleLength = 2 * kTitleLength;

bool isDigit(int c) {
  return c >= '0' && c <= '9';
}

int stateOf(int c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'V') return c - 'A' + 10;
  return -1;
}

std::string lineText(std::uint32_t line) {
  return "line " + std::to_string(line);
}

class TntReader final : public RowReader {
 public:
  TntReader(TextCursor& cursor, const ReadOptions& options, ParsedMatrix& matrix)
      : RowReader(cursor, matrix), coder_(matrix.description, options) {}

  void read();

 private:
  void skipBlanks();
  std::string_view readCommandName();
  std::string readQuoted(std::size_t keep);
  void skipQuoted() { readQuoted(0); }
  void skipCommand();
  void readNstates();
  int readNumber(std::uint32_t xreadLine);
  bool holdsBlocks();
  void readBlocks();
  void readBlockKind();
  void readCcode();

  bool skipFiller(bool stopAtLineEnd) override;
  bool atMatrixEnd() override { return cursor_.peek() == ';'; }
  std::string readName() override;
  std::optional<char> readCell(int taxon, int character) override;
  bool isCellCharacter(int c) const override {
    return stateOf(c) >= 0 || c == '?' || c == '-' || c == '[' || c == ']';
  }
  std::string declaredSymbols() const override {
    return "states 0 to 9 and A to V, missing '?', gap '-', polymorphisms in [ ]";
  }

  CellCoder coder_;
  TypeRanges declared_;
  bool declaresOrdering_ = false;
  bool gapsAsState_ = false;
};

bool TntReader::skipFiller(bool stopAtLineEnd) {
  bool passedLineEnd = false;
  for (int c = cursor_.peek(); isWhiteSpaceOrNul(c); c = cursor_.peek()) {
    if (c == '\r' || c == '\n') {
      if (stopAtLineEnd) break;
      passedLineEnd = true;
    }
    cursor_.get();
  }
  return passedLineEnd;
}

void TntReader::skipBlanks() {
  skipFiller(false);
}

// The letters of a command's name at the cursor; what follows them (settings glued on, as in
// "taxname=;") is left for the command.
std::string_view TntReader::readCommandName() {
  std::string letters;
  while (std::isalpha(cursor_.peek()) != 0) {
    const int c = cursor_.get();
    if (letters.size() < kKeptWordLength) letters.push_back(static_cast<char>(c));
  }
  return tntCommand(letters);
}

// The quoted text at the cursor, of which the first `keep` characters are kept.
std::string TntReader::readQuoted(std::size_t keep) {
  const std::uint32_t start = cursor_.line();
  cursor_.get();
  std::string text;
  for (;;) {
    const int c = cursor_.get();
    if (c == kEndOfText) {
      throw ReadError{"the file ends inside a quoted text that starts at " + lineText(start)};
    }
    if (c == '\'') return text;
    if (text.size() < keep) text.push_back(static_cast<char>(c));
  }
}

void TntReader::skipCommand() {
  for (;;) {
    const int c = cursor_.peek();
    if (c == kEndOfText) return;
    if (c == '\'') {
      skipQuoted();
      continue;
    }
    cursor_.get();
    if (c == ';') return;
  }
}

// "nstates" with its settings: "gaps" makes a gap a state of its own, "nogaps" takes that back;
// a number of states, "num" and the rest change nothing here.
void TntReader::readNstates() {
  for (;;) {
    skipBlanks();
    const int c = cursor_.peek();
    if (c == kEndOfText) return;
    if (c == ';') {
      cursor_.get();
      return;
    }
    if (c == '\'') {
      skipQuoted();
      continue;
    }
    std::string word;
    for (int w = cursor_.peek(); w != kEndOfText && !isWhiteSpaceOrNul(w) && w != ';' && w != '\'';
         w = cursor_.peek()) {
      const int got = cursor_.get();
      if (word.size() < kKeptWordLength) word.push_back(static_cast<char>(got));
    }
    if (sameWord(word, "gaps")) gapsAsState_ = true;
    if (sameWord(word, "nogaps")) gapsAsState_ = false;
  }
}

int TntReader::readNumber(std::uint32_t xreadLine) {
  skipBlanks();
  std::string word;
  for (int c = cursor_.peek(); c != kEndOfText && !isWhiteSpaceOrNul(c) && c != ';' && c != '\'';
       c = cursor_.peek()) {
    const int got = cursor_.get();
    if (word.size() <= kLongestNumber) word.push_back(static_cast<char>(got));
  }
  if (word.empty() || word.size() > kLongestNumber ||
      word.find_first_not_of("0123456789") != std::string::npos) {
    throw ReadError{"xread at " + lineText(xreadLine) +
                    " is not followed by the number of characters and then the number of taxa"};
  }
  return std::stoi(word);
}

void TntReader::read() {
  std::uint32_t xreadLine = 0;
  skipByteOrderMark(cursor_);
  // Whatever TNT is told before the matrix (memory, states, weighting, macros, logs) is passed
  // over to its ";", but for a gap declared a state.
  for (;;) {
    skipBlanks();
    if (cursor_.atEnd()) throw ReadError{"no xread command"};
    if (cursor_.peek() == '\'') {
      skipQuoted();
      continue;
    }
    xreadLine = cursor_.line();
    const std::string_view command = readCommandName();
    if (command == "xread") break;
    if (command == "nstates") {
      readNstates();
    } else {
      skipCommand();
    }
  }
  MatrixDescription& description = matrix_.description;
  description.format = DataFormat::Tnt;
  description.alphabet = kTntStates;
  description.missingSymbol = '?';
  description.gapSymbol = '-';
  description.cellSets.clear();
  description.title.clear();
  skipBlanks();
  if (cursor_.peek() == '\'') {
    // The title may run over lines: each line end counts as one blank.
    const std::string quoted = readQuoted(kKeptTitleLength);
    for (std::size_t at = 0; at < quoted.size() && description.title.size() < kTitleLength; ++at) {
      const char c = quoted[at];
      if (c == '\r' || c == '\n') {
        if (c == '\r' && at + 1 < quoted.size() && quoted[at + 1] == '\n') ++at;
        description.title.push_back(' ');
      } else {
        description.title.push_back(c);
      }
    }
  }
  const int characters = readNumber(xreadLine);
  const int taxa = readNumber(xreadLine);
  checkCounts(taxa, characters);
  startMatrix(taxa, characters);

  const TextCursor::Mark start = cursor_.mark();
  const bool blocks = holdsBlocks();
  if (!cursor_.rewind(start)) throw ReadError{"the file cannot be read"};
  if (blocks) {
    readBlocks();
  } else {
    readWrappedRows();
  }
  cursor_.get();

  // After the matrix only the types of the characters count; the file ends at "proc".
  for (;;) {
    skipBlanks();
    if (cursor_.atEnd()) break;
    if (cursor_.peek() == '\'') {
      skipQuoted();
      continue;
    }
    const std::string_view command = readCommandName();
    if (command == "ccode") {
      readCcode();
      continue;
    }
    skipCommand();
    if (command == "procedure") break;
  }
  description.declaresOrdering = declaresOrdering_;
  description.gapsDeclaredAsState = gapsAsState_;
  description.declaredTypes.clear();
  if (declaresOrdering_) {
    description.declaredTypes = declared_.resolve(characters, CharacterType::Unordered);
  }
}

// Whether an "&" starts a word before the end of the matrix: the rows come in blocks.
bool TntReader::holdsBlocks() {
  bool wordStart = true;
  for (int c = cursor_.get(); c != kEndOfText && c != ';'; c = cursor_.get()) {
    if (c == '&' && wordStart) return true;
    wordStart = isWhiteSpaceOrNul(c);
  }
  return false;
}

void TntReader::readBlockKind() {
  const std::uint32_t line = cursor_.line();
  cursor_.get();
  skipFiller(true);
  if (cursor_.peek() != '[') return;
  cursor_.get();
  std::string inside;
  for (int c = cursor_.get(); c != ']'; c = cursor_.get()) {
    if (c == kEndOfText || c == ';') {
      throw ReadError{"the block mark at " + lineText(line) + " has no closing ']'"};
    }
    inside.push_back(static_cast<char>(c));
  }
  const std::size_t from = inside.find_first_not_of(" \t\r\n");
  const std::string kind = from == std::string::npos
                               ? ""
                               : inside.substr(from, inside.find_first_of(" \t\r\n", from) - from);
  if (!sameWord(kind, "num") && !sameWord(kind, "numeric")) {
    throw ReadError{"the &[" + kind.substr(0, kShownLength) + "] block at " + lineText(line) +
                    " is not read: only standard (numeric) data"};
  }
}

void TntReader::readBlocks() {
  auto& names = matrix_.description.taxonNames;
  std::unordered_map<std::string, int> byName;
  bool firstBlock = true;
  int lastTaxon = 0;
  for (;;) {
    skipFiller(false);
    if (cursor_.atEnd()) endsInsideMatrix(lastTaxon);
    if (atMatrixEnd()) break;
    if (cursor_.peek() == '&') {
      if (!names.empty()) firstBlock = false;
      readBlockKind();
      continue;
    }
    const std::uint32_t line = cursor_.line();
    std::string name = readName();
    int taxon = 0;
    if (firstBlock) {
      if (static_cast<int>(names.size()) == matrix_.taxonCount) {
        throw ReadError{"the matrix holds more than " + std::to_string(matrix_.taxonCount) +
                        " taxa: '" + name.substr(0, kShownLength) + "' at " + lineText(line)};
      }
      taxon = static_cast<int>(names.size());
      const auto [same, added] = byName.emplace(name, taxon);
      if (!added) {
        throw ReadError{lineText(line) + ": taxon " + std::to_string(taxon + 1) + " is named '" +
                        name.substr(0, kShownLength) + "' as taxon " +
                        std::to_string(same->second + 1) +
                        " is; the taxa of a matrix in blocks need names of their own"};
      }
      names.push_back(std::move(name));
    } else {
      const auto found = byName.find(name);
      if (found == byName.end()) {
        throw ReadError{lineText(line) + ": '" + name.substr(0, kShownLength) +
                        "' is no taxon of the first block"};
      }
      taxon = found->second;
    }
    lastTaxon = taxon;
    readRowPart(taxon);
  }
  checkRowsComplete();
}

std::string TntReader::readName() {
  std::string name;
  for (int c = cursor_.peek(); c != kEndOfText && !isWhiteSpaceOrNul(c) && c != ';';
       c = cursor_.peek()) {
    name.push_back(static_cast<char>(cursor_.get()));
  }
  return name;
}

std::optional<char> TntReader::readCell(int taxon, int character) {
  const int c = cursor_.get();
  if (const int state = stateOf(c); state >= 0) {
    return coder_.state(static_cast<std::size_t>(state));
  }
  if (c == '?') return coder_.missing();
  if (c == '-') return coder_.gap();
  if (c != '[') return std::nullopt;
  const std::uint32_t line = cursor_.line();
  std::uint32_t states = 0;
  for (;;) {
    skipFiller(false);
    const int inside = cursor_.get();
    if (inside == ']') break;
    if (inside == kEndOfText) endsInsideMatrix(taxon);
    if (inside == ';') cellError(taxon, character, line, "a polymorphism is not closed");
    const int state = stateOf(inside);
    if (state < 0) {
      cellError(taxon, character, cursor_.line(),
                shownSymbol(inside) + " inside a polymorphism is not a state (" +
                    declaredSymbols() + ")");
    }
    states |= std::uint32_t{1} << state;
  }
  if (states == 0) cellError(taxon, character, line, "a polymorphism holds no state");
  return coder_.set(false, states);
}

// A ccode declares the types of the characters whatever flags it gives: "+" additive (ordered),
// "-" nonadditive; the other flags and the weights after "/" change no type.
void TntReader::readCcode() {
  const std::uint32_t line = cursor_.line();
  const int characters = matrix_.characterCount;
  declaresOrdering_ = true;
  std::optional<CharacterType> flag;
  const auto parse = [&](const std::string& text, std::size_t from, std::size_t to, int fallback) {
    if (from == to) return fallback;
    const std::string digits = text.substr(from, to - from);
    const int value = digits.size() > kLongestNumber ? characters : std::stoi(digits);
    if (value >= characters) {
      throw ReadError{"ccode at " + lineText(line) + " names character " +
                      digits.substr(0, kShownLength) + "; the matrix has 0 to " +
                      std::to_string(characters - 1)};
    }
    return value;
  };
  for (;;) {
    skipBlanks();
    const int c = cursor_.peek();
    if (c == kEndOfText) return;
    if (c == ';') {
      cursor_.get();
      return;
    }
    if (isDigit(c) || c == '.') {
      // A longer item is no character number, and is refused as one whatever follows.
      std::string item;
      while (isDigit(cursor_.peek()) || cursor_.peek() == '.') {
        const int got = cursor_.get();
        if (item.size() < kKeptWordLength) item.push_back(static_cast<char>(got));
      }
      const std::size_t dot = item.find('.');
      int first = 0;
      int last = 0;
      if (dot == std::string::npos) {
        first = last = parse(item, 0, item.size(), 0);
      } else {
        if (item.find('.', dot + 1) != std::string::npos) {
          throw ReadError{"ccode at " + lineText(line) + " holds the range " +
                          item.substr(0, kShownLength) + ", which has two dots"};
        }
        first = parse(item, 0, dot, 0);
        last = parse(item, dot + 1, item.size(), characters - 1);
        // Read as empty, a backward range would leave the characters it names as they were.
        if (first > last) {
          throw ReadError{"ccode at " + lineText(line) + " holds the range " +
                          item.substr(0, kShownLength) + ", which runs backwards"};
        }
      }
      if (flag) declared_.add(TypeRange{first, last, 1, *flag}, characters);
      continue;
    }
    cursor_.get();
    if (c == '+') flag = CharacterType::Ordered;
    if (c == '-') flag = CharacterType::Unordered;
    if (c == '/') {
      while (isDigit(cursor_.peek()) || cursor_.peek() == '.') cursor_.get();
    }
    if (c == '\'') {
      // A comment: its opening quote is consumed, the rest up to its closing one goes too.
      while (cursor_.peek() != '\'' && !cursor_.atEnd()) cursor_.get();
      cursor_.get();
    }
  }
}

}  // namespace

void readTnt(DataFile& file, const ReadOptions& options, ParsedMatrix& matrix) {
  if (!file.seek(0)) throw ReadError{"the file cannot be read"};
  TextCursor cursor(file);
  TntReader reader(cursor, options, matrix);
  reader.read();
}

}  // namespace qelta
