// Reading a NEXUS file: the blocks, the commands that describe the matrix, the matrix itself
// (wrapped or interleaved) and the commands that declare the ordering of characters.
#include "formats/nexus_reader.h"

#include <array>
#include <cctype>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "formats/cell_coder.h"
#include "formats/nexus_tokens.h"
#include "formats/row_reader.h"
#include "formats/type_ranges.h"

namespace qelta {

namespace {

// Parses a NEXUS file block by block and turns every matrix cell into a state symbol, a missing or
// gap mark, or the code of a set of states. DIMENSIONS and FORMAT must come before the MATRIX,
// since they size the rows and fill the 256-entry table that gives each byte its meaning. Commands
// that declare the ordering of characters are only marked during the forward pass. They are parsed
// afterwards by rewinding to each mark, when the number of characters is known. Tokens and matrix
// cells are read through the same cursor, so a rewind has to drop any token that was given back.
constexpr std::string_view kDefaultSymbols = "0123456789";
// A set of states is held in a 32-bit mask, one bit per state, so a further state would have no
// bit.
constexpr std::size_t kMaxStates = 32;
// Longest run of digits read as a count; anything longer is beyond every limit anyway.
constexpr std::size_t kLongestCount = 9;
// What is kept of a word that is only looked at to be passed over: longer than every keyword,
// so that a word cut to it is no keyword.
constexpr std::size_t kSkippedWordLength = 64;

// What a character of the matrix stands for, besides a state index (0 and up).
constexpr int kNoSymbol = -1;
// The special meanings are negative, so that meaning >= 0 is the whole test for a state, and
// addState can shift the states without touching these.
constexpr int kMissingCell = -2;
constexpr int kGapCell = -3;
constexpr int kMatchCell = -4;

constexpr int kNotGiven = -1;

// A matched cell whose first-taxon cell is not read yet holds this until the matrix is whole:
// no cell of a NEXUS file can be NUL, which the file passes over as a blank.
constexpr char kPendingMatch = '\0';

std::string lineText(std::uint32_t line) {
  return "line " + std::to_string(line);
}

// The cast keeps a byte above 127 from being passed on as a negative number where char is signed.
std::string quotedSymbol(char c) {
  return shownSymbol(static_cast<unsigned char>(c));
}

// One object reads one file, through a single call of read(). The coder keeps a reference to the
// description this reader fills, so the alphabet and the cell sets changed here are the ones it
// codes with.
class NexusReader final : public RowReader {
 public:
  NexusReader(TextCursor& cursor, const ReadOptions& options, ParsedMatrix& matrix)
      : RowReader(cursor, matrix),
        tokens_(cursor),
        coder_(matrix.description, options),
        lenient_(options.lenient) {}

  void read();

 private:
  void readBlock();
  void readTaxaBlock();
  void readCharactersBlock();
  void readOrderingBlock();
  void skipBlock();
  void skipCommand();
  // A command of a block, or nothing at the block's end (its END consumed).
  std::optional<NexusToken> nextCommand();

  void readDimensions(int& taxa, int& characters);
  void readFormat();
  std::string readSymbols();
  char readSingleSymbol(const NexusToken& key);
  NexusToken readValue(const NexusToken& key);
  void checkFormat(std::uint32_t line) const;
  void readMatrix(std::uint32_t line);
  void readInterleavedRows();

  void readDeclarations();
  void readTypeset(const NexusToken& command);
  void readTypeLists(TypeRanges& types);
  void readCtype();
  void readOptions();
  void readCharacterList(CharacterType type, TypeRanges& types, bool& endsCommand);
  int characterNumber(const NexusToken& token) const;
  void fillPendingMatches();

  bool skipFiller(bool stopAtLineEnd) override { return tokens_.skipFiller(stopAtLineEnd); }
  // Only peeks at the ';', which readMatrix takes once the rows are done.
  bool atMatrixEnd() override { return cursor_.peek() == ';'; }
  std::string readName() override;
  std::optional<char> readCell(int taxon, int character) override;
  std::string declaredSymbols() const override;
  // Brackets, commas and the '[' of a comment can stand among cells without having an entry in
  // meaning_, so they are listed apart. The range test comes before the lookup, so that a value
  // that is no byte does not index the table.
  bool isCellCharacter(int c) const override {
    return c == '(' || c == ')' || c == '{' || c == '}' || c == ',' || c == '[' ||
           (c >= 0 && c < 256 && meaning_[static_cast<std::size_t>(c)] != kNoSymbol);
  }
  char readBracket(int taxon, int character, int open);
  bool lenientReads(int c) const override;
  int readSlip(int c);
  void addState(char symbol);

  NexusTokens tokens_;
  CellCoder coder_;
  bool lenient_ = false;
  bool gapSlipTold_ = false;
  // SYMBOLS as the file gave them, for the messages, before --lenient adds to them.
  std::string declaredStates_;

  // The states in order: the position of a symbol is its state index and also its bit in the mask
  // of a set.
  std::string symbols_{kDefaultSymbols};
  bool symbolsGiven_ = false;
  char missing_ = '?';
  // While this is empty no cell is read as a gap, not even '-', and --lenient does not change
  // that.
  std::optional<char> gap_;
  std::optional<char> matchchar_;
  bool interleave_ = false;
  bool respectCase_ = false;
  // For each byte, a state index or one of the negative codes above; filled by readMatrix and
  // shifted by addState when a state is added.
  std::array<int, 256> meaning_{};

  // Counts not given are kNotGiven, so that a count of 0 is refused as a count.
  int taxaOfTaxaBlock_ = kNotGiven;
  // Set when the first matrix is whole; a later DATA or CHARACTERS block, or a second MATRIX in
  // the same block, is then passed over.
  bool matrixRead_ = false;

  // Whether some cell holds kPendingMatch, so that the pass that fills them in is made only when
  // needed.
  bool pendingMatches_ = false;

  // The commands that declare types, in file order, each read once the matrix is known: where
  // its arguments start, and the command itself for its messages.
  struct Declaration {
    TextCursor::Mark arguments;
    NexusToken command;
  };
  std::vector<Declaration> declarations_;
  bool declaresOrdering_ = false;
  bool gapsAsState_ = false;
  CharacterType defaultType_ = CharacterType::Unordered;
  // The types in force: a TYPESET replaces them as a whole, a CTYPE adds to them.
  TypeRanges declared_;
  // Whether a TYPESET marked with '*' has been taken; from then on one without the mark no longer
  // replaces it.
  bool starredTypeset_ = false;
};

// The length limit also keeps std::stoi in range: nine digits give at most 999999999, which fits
// an int. A sign is no digit, so the result is never negative and cannot be mistaken for
// kNotGiven.
int parseCount(const NexusToken& key, const NexusToken& value) {
  if (value.kind != NexusToken::Kind::Word || value.text.empty() ||
      value.text.size() > kLongestCount ||
      value.text.find_first_not_of("0123456789") != std::string::npos) {
    throw ReadError{key.text + " at " + lineText(key.line) + " is given no whole number"};
  }
  return std::stoi(value.text);
}

void NexusReader::read() {
  skipByteOrderMark(cursor_);
  const NexusToken first = tokens_.next();
  if (!first.is("#NEXUS")) throw ReadError{"#NEXUS expected at the start of the file"};
  for (;;) {
    const NexusToken token = tokens_.next();
    if (token.atEnd()) break;
    // Tokens between blocks are passed over one by one until a BEGIN turns up.
    if (token.is("BEGIN")) readBlock();
  }
  if (!matrixRead_) throw ReadError{"the file holds no MATRIX in a DATA or CHARACTERS block"};
  readDeclarations();
  MatrixDescription& description = matrix_.description;
  description.format = DataFormat::Nexus;
  description.title.clear();
  description.missingSymbol = missing_;
  description.gapSymbol = gap_.value_or('-');
  description.declaresOrdering = declaresOrdering_;
  description.gapsDeclaredAsState = gapsAsState_;
  description.declaredTypes.clear();
  if (declaresOrdering_) {
    // The default type comes in only at this point, so a DEFTYPE counts even when it follows the
    // TYPESET or CTYPE it completes.
    description.declaredTypes = declared_.resolve(matrix_.characterCount, defaultType_);
  }
}

void NexusReader::readBlock() {
  const NexusToken name = tokens_.next();
  const NexusToken end = tokens_.next();
  // A block name without its ';' is tolerated: the token read in its place becomes the first of
  // the block.
  if (!end.isPunctuation(';')) tokens_.giveBack(end);
  // Once a matrix has been read, a further DATA or CHARACTERS block fails this test and ends in
  // skipBlock.
  if ((name.is("DATA") || name.is("CHARACTERS")) && !matrixRead_) {
    readCharactersBlock();
  } else if (name.is("TAXA")) {
    readTaxaBlock();
  } else if (name.is("ASSUMPTIONS") || name.is("SETS") || name.is("PAUP")) {
    readOrderingBlock();
  } else {
    skipBlock();
  }
}

// Reads the first word of a command and leaves the cursor at its arguments, so the caller must
// consume the command up to its ';' before calling again. The end of the file ends a block too,
// without an error.
std::optional<NexusToken> NexusReader::nextCommand() {
  NexusToken command = tokens_.next(kSkippedWordLength);
  if (command.atEnd()) return std::nullopt;
  if (command.is("BEGIN")) {
    // A block left without its END: the next one starts here.
    tokens_.giveBack(command);
    return std::nullopt;
  }
  if (command.is("END") || command.is("ENDBLOCK")) {
    skipCommand();
    return std::nullopt;
  }
  return command;
}

// Goes token by token instead of looking for the next ';' byte, so that a ';' inside a quoted word
// does not end the command early.
void NexusReader::skipCommand() {
  for (;;) {
    const NexusToken token = tokens_.next(kSkippedWordLength);
    if (token.atEnd() || token.isPunctuation(';')) return;
  }
}

void NexusReader::skipBlock() {
  while (nextCommand()) skipCommand();
}

void NexusReader::readTaxaBlock() {
  while (const auto command = nextCommand()) {
    if (command->is("DIMENSIONS")) {
      // An NCHAR found in a TAXA block is parsed into this local and dropped; only NTAX is kept.
      int characters = 0;
      readDimensions(taxaOfTaxaBlock_, characters);
    } else {
      skipCommand();
    }
  }
}

void NexusReader::readCharactersBlock() {
  int taxa = kNotGiven;
  int characters = kNotGiven;
  while (const auto command = nextCommand()) {
    if (command->is("DIMENSIONS")) {
      readDimensions(taxa, characters);
    } else if (command->is("FORMAT")) {
      readFormat();
    } else if (command->is("MATRIX") && !matrixRead_) {
      // The block's own NTAX wins and the TAXA block's is the fallback. NCHAR has no fallback, and
      // a count still at kNotGiven is refused by readMatrix.
      matrix_.taxonCount = taxa != kNotGiven ? taxa : taxaOfTaxaBlock_;
      matrix_.characterCount = characters;
      readMatrix(command->line);
    } else {
      skipCommand();
    }
  }
}

// Words other than NTAX and NCHAR are passed over, and an argument whose key does not occur keeps
// the value it came with, which is how callers recognise a count that was not given.
void NexusReader::readDimensions(int& taxa, int& characters) {
  for (;;) {
    const NexusToken key = tokens_.next();
    if (key.atEnd() || key.isPunctuation(';')) return;
    if (key.is("NTAX") || key.is("NCHAR")) {
      const NexusToken equals = tokens_.next();
      if (!equals.isPunctuation('=')) {
        throw ReadError{key.text + " at " + lineText(key.line) + " is given no whole number"};
      }
      (key.is("NTAX") ? taxa : characters) = parseCount(key, tokens_.next());
    }
  }
}

NexusToken NexusReader::readValue(const NexusToken& key) {
  const NexusToken equals = tokens_.next();
  if (!equals.isPunctuation('=')) {
    throw ReadError{key.text + " at " + lineText(key.line) + " is given no value"};
  }
  return tokens_.next();
}

char NexusReader::readSingleSymbol(const NexusToken& key) {
  const NexusToken value = readValue(key);
  // A ';' is refused by name because its text is one character long as well. Other punctuation is
  // let through, so GAP=- yields '-'.
  if (value.atEnd() || value.text.size() != 1 || value.isPunctuation(';')) {
    throw ReadError{key.text + " at " + lineText(key.line) + " must be one symbol"};
  }
  return value.text[0];
}

std::string NexusReader::readSymbols() {
  static const NexusToken key{NexusToken::Kind::Word, "SYMBOLS", 0};
  const NexusToken value = readValue(key);
  std::string symbols;
  if (value.kind == NexusToken::Kind::DoubleQuoted || value.kind == NexusToken::Kind::Quoted) {
    // Blanks between quoted symbols are dropped: "0 1 2" gives the three states 012.
    for (const char c : value.text) {
      if (!isWhiteSpaceOrNul(static_cast<unsigned char>(c))) symbols.push_back(c);
    }
    return symbols;
  }
  if (value.kind != NexusToken::Kind::Word) {
    throw ReadError{"SYMBOLS at " + lineText(value.line) + " is given no symbols"};
  }
  symbols = value.text;
  // Unquoted symbols may stand apart: "SYMBOLS = 0 1 2 MISSING = ?".
  for (;;) {
    NexusToken more = tokens_.next();
    // In the example above, 0, 1 and 2 are gathered, and MISSING, being longer than one character,
    // is given back for readFormat to take as its next key.
    if (more.kind != NexusToken::Kind::Word || more.text.size() != 1) {
      tokens_.giveBack(std::move(more));
      return symbols;
    }
    symbols += more.text;
  }
}

void NexusReader::readFormat() {
  for (;;) {
    const NexusToken key = tokens_.next();
    if (key.atEnd() || key.isPunctuation(';')) return;
    if (key.is("DATATYPE")) {
      const NexusToken value = readValue(key);
      if (!value.is("STANDARD")) {
        throw ReadError{"DATATYPE=" + value.text + " at " + lineText(key.line) +
                        " is not read: only DATATYPE=STANDARD (morphological data)"};
      }
    } else if (key.is("SYMBOLS")) {
      symbols_ = readSymbols();
      symbolsGiven_ = true;
    } else if (key.is("MISSING")) {
      missing_ = readSingleSymbol(key);
    } else if (key.is("GAP")) {
      gap_ = readSingleSymbol(key);
    } else if (key.is("MATCHCHAR")) {
      matchchar_ = readSingleSymbol(key);
    } else if (key.is("INTERLEAVE")) {
      interleave_ = true;
      NexusToken equals = tokens_.next();
      if (equals.isPunctuation('=')) {
        // INTERLEAVE alone turns this on, and so does any value except NO.
        interleave_ = !tokens_.next().is("NO");
      } else {
        tokens_.giveBack(std::move(equals));
      }
    } else if (key.is("RESPECTCASE")) {
      respectCase_ = true;
    } else if (key.is("TRANSPOSE")) {
      throw ReadError{"TRANSPOSE at " + lineText(key.line) +
                      " is not read: the rows of the matrix must be the taxa"};
    } else if (key.is("NOLABELS")) {
      throw ReadError{"NOLABELS at " + lineText(key.line) +
                      " is not read: every row must begin with its taxon name"};
    } else {
      // Any other setting, with or without a value (a value in parentheses skipped whole).
      NexusToken equals = tokens_.next();
      if (!equals.isPunctuation('=')) {
        tokens_.giveBack(std::move(equals));
        continue;
      }
      const NexusToken value = tokens_.next();
      if (value.isPunctuation('(')) {
        for (NexusToken t = tokens_.next(); !t.atEnd() && !t.isPunctuation(')');
             t = tokens_.next()) {
          // A ';' ends the FORMAT even inside a parenthesis left open, so the commands after it
          // are not swallowed with the value.
          if (t.isPunctuation(';')) return;
        }
      } else if (value.isPunctuation(';')) {
        return;
      }
    }
  }
}

// Runs before readMatrix fills meaning_, where a byte given two roles would simply keep the last
// one written.
void NexusReader::checkFormat(std::uint32_t line) const {
  const std::string where = " (FORMAT before the MATRIX at " + lineText(line) + ")";
  if (symbols_.empty()) throw ReadError{"SYMBOLS declares no states" + where};
  if (symbols_.size() > kMaxStates) {
    throw ReadError{"SYMBOLS declares " + std::to_string(symbols_.size()) +
                    " states; at most 32 are read" + where};
  }
  // Without RESPECTCASE the two cases of a letter are one symbol: in SYMBOLS "aA" both fold to
  // 'a', and the second is refused as a repeat.
  const auto fold = [this](char c) {
    return respectCase_ ? c : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  std::array<bool, 256> seen{};
  for (const char symbol : symbols_) {
    const auto code = static_cast<unsigned char>(symbol);
    // '?' and '-' are refused as states whatever the FORMAT says, because the stored matrix uses
    // them for missing cells and gaps.
    if (code <= ' ' || code >= 0x7f || isNexusPunctuation(code) || symbol == '?' || symbol == '-') {
      throw ReadError{"SYMBOLS holds " + quotedSymbol(symbol) + ", which cannot be a state" +
                      where};
    }
    const char folded = fold(symbol);
    if (seen[static_cast<unsigned char>(folded)]) {
      throw ReadError{"SYMBOLS holds " + quotedSymbol(symbol) + " twice" + where};
    }
    seen[static_cast<unsigned char>(folded)] = true;
    for (const auto& other : {std::optional<char>(missing_), gap_, matchchar_}) {
      if (other && fold(*other) == folded) {
        throw ReadError{"SYMBOLS holds " + quotedSymbol(symbol) +
                        ", which the FORMAT also declares as MISSING, GAP or MATCHCHAR" + where};
      }
    }
  }
  // One symbol in two roles would silently turn every missing entry into a gap, or the like.
  const std::pair<const char*, std::optional<char>> roles[] = {
      {"MISSING", missing_}, {"GAP", gap_}, {"MATCHCHAR", matchchar_}};
  // Compares each pair of roles once, skipping those not given. MISSING has '?' as its default, so
  // GAP=? is refused even when the FORMAT does not mention MISSING.
  for (std::size_t a = 0; a < std::size(roles); ++a) {
    for (std::size_t b = a + 1; b < std::size(roles); ++b) {
      if (roles[a].second && roles[b].second && fold(*roles[a].second) == fold(*roles[b].second)) {
        throw ReadError{"the FORMAT declares " + quotedSymbol(*roles[a].second) + " as both " +
                        roles[a].first + " and " + roles[b].first + where};
      }
    }
  }
}

void NexusReader::readMatrix(std::uint32_t line) {
  if (matrix_.taxonCount == kNotGiven || matrix_.characterCount == kNotGiven) {
    throw ReadError{"the MATRIX at " + lineText(line) +
                    " comes without DIMENSIONS that give NTAX and NCHAR"};
  }
  checkCounts(matrix_.taxonCount, matrix_.characterCount);
  checkFormat(line);
  // Must be set before the first cell is read, since coder_.state looks up its symbols in this
  // alphabet.
  matrix_.description.alphabet = symbols_;
  matrix_.description.cellSets.clear();
  declaredStates_ = symbols_;

  meaning_.fill(kNoSymbol);
  const auto mean = [this](char symbol, int meaning) {
    const auto code = static_cast<unsigned char>(symbol);
    meaning_[code] = meaning;
    // Unless case matters, both cases of a letter get the same meaning; for a digit or a sign the
    // two extra writes hit the same entry again.
    if (!respectCase_) {
      meaning_[static_cast<unsigned char>(std::tolower(code))] = meaning;
      meaning_[static_cast<unsigned char>(std::toupper(code))] = meaning;
    }
  };
  for (std::size_t state = 0; state < symbols_.size(); ++state) {
    mean(symbols_[state], static_cast<int>(state));
  }
  mean(missing_, kMissingCell);
  if (gap_) mean(*gap_, kGapCell);
  if (matchchar_) mean(*matchchar_, kMatchCell);

  startMatrix(matrix_.taxonCount, matrix_.characterCount);
  if (interleave_) {
    readInterleavedRows();
  } else {
    readWrappedRows();
  }
  // The rows end at a ';' that was only peeked at; taking it lets the block go on with the next
  // command.
  cursor_.get();
  if (pendingMatches_) fillPendingMatches();
  matrixRead_ = true;
}

// Rows complete, the first taxon has every cell that the matched ones stand for.
void NexusReader::fillPendingMatches() {
  const char* first = matrix_.store.row(1);
  // Rows of the store are numbered from 1, so taxon + 1 starts at the second row. The first row
  // needs no pass, since readCell refuses a MATCHCHAR there.
  for (int taxon = 1; taxon < matrix_.taxonCount; ++taxon) {
    char* cells = matrix_.store.row(taxon + 1);
    for (int j = 0; j < matrix_.characterCount; ++j) {
      if (cells[j] == kPendingMatch) cells[j] = first[j];
    }
  }
}

void NexusReader::readInterleavedRows() {
  auto& names = matrix_.description.taxonNames;
  for (int part = 0;; ++part) {
    skipFiller(false);
    // Parts follow each other in the order of the taxa, block after block: with 3 taxa, part 4
    // belongs to taxon 1, counted from 0, in the second block.
    const int taxon = part % matrix_.taxonCount;
    if (cursor_.atEnd()) endsInsideMatrix(taxon);
    if (atMatrixEnd()) break;
    const std::uint32_t line = cursor_.line();
    std::string name = readName();
    // The first block supplies the names and each later one must repeat them in the same order;
    // otherwise cells would be added to the wrong taxon's row.
    if (part < matrix_.taxonCount) {
      names.push_back(std::move(name));
    } else if (!sameWord(name, names[static_cast<std::size_t>(taxon)])) {
      throw ReadError{lineText(line) + ": '" + name.substr(0, 40) +
                      "' where the interleaved matrix has " + taxonLabel(taxon)};
    }
    readRowPart(taxon);
  }
  // The ';' may turn up after any part, even in the middle of a block, so whether the rows are
  // whole can only be settled after the loop.
  checkRowsComplete();
}

// Reads an unquoted name byte by byte instead of as a token, so that punctuation stays in it: A-1
// is one name, while a token would stop at the '-'. A blank, a ';' or the '[' of a comment ends
// it.
std::string NexusReader::readName() {
  if (cursor_.peek() == '\'') return tokens_.readQuoted();
  std::string name;
  for (int c = cursor_.peek(); c != kEndOfText && !isWhiteSpaceOrNul(c) && c != '[' && c != ';';
       c = cursor_.peek()) {
    name.push_back(static_cast<char>(cursor_.get()));
  }
  return name;
}

// Consumes one symbol, or a whole bracket, and gives the cell to store. Nothing is returned for a
// symbol without a meaning.
std::optional<char> NexusReader::readCell(int taxon, int character) {
  const int c = cursor_.get();
  if (c == '(' || c == '{') return readBracket(taxon, character, c);
  // kEndOfText is no byte and must not be used as an index.
  int meaning = c == kEndOfText ? kNoSymbol : meaning_[static_cast<std::size_t>(c)];
  if (meaning == kNoSymbol && lenient_) meaning = readSlip(c);
  if (meaning >= 0) return coder_.state(static_cast<std::size_t>(meaning));
  switch (meaning) {
    case kMissingCell:
      return coder_.missing();
    case kGapCell:
      return coder_.gap();
    case kMatchCell:
      if (taxon == 0) {
        cellError(taxon, character, cursor_.line(),
                  "the MATCHCHAR " + quotedSymbol(*matchchar_) +
                      " stands in the first row, which has no row above to match");
      }
      // In an interleaved matrix the first taxon's part of a block may be the shorter one.
      if (filled_[0] > character) return matrix_.cell(0, character);
      // With 10 cells of the first row filled, character 9 is copied at once by the line above,
      // while character 10 is left pending for fillPendingMatches.
      pendingMatches_ = true;
      return kPendingMatch;
    default:
      return std::nullopt;
  }
}

char NexusReader::readBracket(int taxon, int character, int open) {
  const bool uncertain = open == '{';
  const int close = uncertain ? '}' : ')';
  const std::uint32_t line = cursor_.line();
  const std::string kind = uncertain ? "an uncertainty" : "a polymorphism";
  // One bit per state: with the states 012, the cell (0,2) gives 1 | 4 = 5. Order and repeats make
  // no difference to the mask.
  std::uint32_t states = 0;
  for (;;) {
    tokens_.skipFiller(false);
    const int c = cursor_.get();
    if (c == close) break;
    if (c == ',') continue;
    if (c == kEndOfText) endsInsideMatrix(taxon);
    // Reported at the line where the bracket opened, since the ';' may be many lines further on.
    if (c == ';') cellError(taxon, character, line, kind + " is not closed");
    int meaning = meaning_[static_cast<std::size_t>(c)];
    // '-' is kept from readSlip, which would record a warning that it was read as a gap, although
    // a gap cannot be part of a set and the cell is refused just below.
    if (meaning == kNoSymbol && lenient_ && c != '-') meaning = readSlip(c);
    // Refuses the missing, gap and match symbols along with unknown ones: only states can be
    // combined in a set.
    if (meaning < 0) {
      std::string what =
          shownSymbol(c) + " inside " + kind + " is not a state (" + declaredSymbols() + ")";
      if (c != '-' && lenientReads(c)) what += "; --lenient reads it";
      cellError(taxon, character, cursor_.line(), what);
    }
    states |= std::uint32_t{1} << meaning;
  }
  // An empty bracket would otherwise reach coder_.set with a mask of 0, which stands for no state
  // at all.
  if (states == 0) cellError(taxon, character, line, kind + " holds no state");
  return coder_.set(uncertain, states);
}

// The slips of declaration published files hold: a "-" where GAP names another symbol, and a
// digit or letter that SYMBOLS leaves out, while there is room for one more state.
bool NexusReader::lenientReads(int c) const {
  if (c == '-') return gap_.has_value();
  // Spelled out as ranges so that the answer does not depend on the locale, and so that
  // kEndOfText, which readCell may hand to readSlip, simply comes out false.
  const bool alphanumeric =
      (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  return alphanumeric && symbols_.size() < kMaxStates;
}

// What a slip is read as under --lenient, told once per kind (once per added state); kNoSymbol
// for anything else.
int NexusReader::readSlip(int c) {
  if (suspectCell_ || !lenientReads(c)) return kNoSymbol;
  if (c == '-') {
    if (!gapSlipTold_) {
      // gap_ has a value here, because lenientReads accepts '-' only when a GAP was declared.
      matrix_.description.warnings.push_back("Warning: '-' is not the GAP " + quotedSymbol(*gap_) +
                                             "; read as a gap (--lenient)");
      gapSlipTold_ = true;
    }
    return kGapCell;
  }
  matrix_.description.warnings.push_back("Warning: " + shownSymbol(c) + " is not in SYMBOLS \"" +
                                         declaredStates_ + "\"; read as a state (--lenient)");
  // Gives the symbol an entry in meaning_, so its next occurrence is an ordinary state and the
  // warning above is not repeated.
  addState(static_cast<char>(c));
  return meaning_[static_cast<std::size_t>(c)];
}

// Digits in their order, then letters in theirs, whatever the case.
int naturalRank(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  const int letter = std::tolower(static_cast<unsigned char>(c));
  // Two ranks per letter, upper case first: 'A' is 10, 'a' 11, 'B' 12, up to 'z' at 61.
  if (letter >= 'a' && letter <= 'z') return 10 + 2 * (letter - 'a') + (c == letter ? 1 : 0);
  // Any other symbol ranks behind all digits and letters, so a state that is added goes before it.
  return 100;
}

// A state added in its natural place: the states after it, and the sets that hold them, move
// up by one.
void NexusReader::addState(char symbol) {
  std::size_t at = 0;
  while (at < symbols_.size() && naturalRank(symbols_[at]) < naturalRank(symbol)) ++at;
  symbols_.insert(at, 1, symbol);
  // The coder reads this copy, so it has to change together with symbols_. Cells stored earlier
  // stay valid: a single state is kept as its symbol, not its index, and a set by its place in
  // cellSets.
  matrix_.description.alphabet = symbols_;
  const auto position = static_cast<int>(at);
  for (int& meaning : meaning_) {
    // Done before the new symbol gets its own position, which would otherwise be moved up as well.
    if (meaning >= position) ++meaning;
  }
  const auto code = static_cast<unsigned char>(symbol);
  meaning_[code] = position;
  if (!respectCase_) {
    meaning_[static_cast<unsigned char>(std::tolower(code))] = position;
    meaning_[static_cast<unsigned char>(std::toupper(code))] = position;
  }
  // Adding 2 to the states 013 gives at = 2 and below = 3. A stored set of 1 and 3, mask 6,
  // becomes 2 | (4 << 1) = 10, again 1 and 3. lenientReads requires fewer than 32 states
  // beforehand, so at is at most 31 and no used bit is shifted out.
  const std::uint32_t below = (std::uint32_t{1} << at) - 1;
  for (CellSet& set : matrix_.description.cellSets) {
    set.states = (set.states & below) | ((set.states & ~below) << 1);
  }
}

std::string NexusReader::declaredSymbols() const {
  const std::string& states = declaredStates_.empty() ? symbols_ : declaredStates_;
  std::string text = symbolsGiven_ ? "SYMBOLS \"" + states + "\""
                                   : "states \"" + states + "\" as no SYMBOLS are given";
  text += ", MISSING " + quotedSymbol(missing_);
  text += gap_ ? ", GAP " + quotedSymbol(*gap_) : std::string(", no GAP");
  if (matchchar_) text += ", MATCHCHAR " + quotedSymbol(*matchchar_);
  return text;
}

void NexusReader::readOrderingBlock() {
  while (const auto command = nextCommand()) {
    if (command->is("TYPESET") || command->is("CTYPE") || command->is("OPTIONS")) {
      // The mark is taken before any argument is read, so that a later rewind starts right behind
      // the command's name.
      declarations_.push_back(Declaration{cursor_.mark(), *command});
    }
    skipCommand();
  }
}

// The declarations in file order, wherever they stand: one before the MATRIX names its
// characters as one after it does.
void NexusReader::readDeclarations() {
  for (const Declaration& declaration : declarations_) {
    // A token given back while the previous declaration was parsed would otherwise come out as the
    // first argument of this one.
    tokens_.forget();
    if (!cursor_.rewind(declaration.arguments)) throw ReadError{"the file cannot be read"};
    if (declaration.command.is("TYPESET")) {
      readTypeset(declaration.command);
    } else if (declaration.command.is("CTYPE")) {
      readCtype();
    } else {
      readOptions();
    }
  }
}

CharacterType typeNamed(const NexusToken& token) {
  if (token.kind != NexusToken::Kind::Word && token.kind != NexusToken::Kind::Quoted) {
    throw ReadError{"a character type is expected at " + lineText(token.line)};
  }
  // Only ordered and unordered mean anything here; any other type counts as unordered.
  return sameWord(token.text, "ord") ? CharacterType::Ordered : CharacterType::Unordered;
}

void NexusReader::readTypeset(const NexusToken& command) {
  NexusToken token = tokens_.next();
  const bool starred = token.isPunctuation('*');
  if (starred) token = tokens_.next();
  // Steps over the name of the typeset, which is not kept; the token is now a '(' or the '='.
  token = tokens_.next();
  bool vector = false;
  while (token.isPunctuation('(')) {
    for (token = tokens_.next(); !token.atEnd() && !token.isPunctuation(')');
         token = tokens_.next()) {
      if (token.is("VECTOR")) vector = true;
    }
    token = tokens_.next();
  }
  if (!token.isPunctuation('=')) {
    throw ReadError{"TYPESET at " + lineText(command.line) + " has no '=' before its types"};
  }
  TypeRanges types;
  if (vector) {
    for (int j = 0; j < matrix_.characterCount; ++j) {
      // The types stand in character order, one each. Too few of them are caught by typeNamed,
      // which refuses the ';' it meets instead of a type.
      types.add(TypeRange{j, j, 1, typeNamed(tokens_.next())}, matrix_.characterCount);
    }
    if (!tokens_.next().isPunctuation(';')) {
      throw ReadError{"TYPESET at " + lineText(command.line) + " has more types than characters"};
    }
  } else {
    readTypeLists(types);
  }
  // With the typesets a, *b and c in this order, a is taken, b replaces it, and c is parsed but
  // not taken. A typeset that is taken also drops what earlier CTYPE commands had added.
  if (starred || !starredTypeset_) {
    declared_ = std::move(types);
    starredTypeset_ = starredTypeset_ || starred;
  }
  declaresOrdering_ = true;
}

// Reads lists such as "ord: 1-3 5, unord: 4;". A comma leads to the next type, while a ';' seen by
// readCharacterList is passed back through endsCommand, since it has already been consumed there.
void NexusReader::readTypeLists(TypeRanges& types) {
  for (;;) {
    const NexusToken name = tokens_.next();
    if (name.atEnd() || name.isPunctuation(';')) return;
    const CharacterType type = typeNamed(name);
    if (!tokens_.next().isPunctuation(':')) {
      throw ReadError{"':' expected after the type " + name.text + " at " + lineText(name.line)};
    }
    bool endsCommand = false;
    readCharacterList(type, types, endsCommand);
    if (endsCommand) return;
  }
}

void NexusReader::readCtype() {
  readTypeLists(declared_);
  declaresOrdering_ = true;
}

void NexusReader::readOptions() {
  for (;;) {
    const NexusToken key = tokens_.next();
    if (key.atEnd() || key.isPunctuation(';')) return;
    if (key.is("DEFTYPE")) {
      defaultType_ = typeNamed(readValue(key));
      declaresOrdering_ = true;
    } else if (key.is("GAPMODE")) {
      // Any value other than NEWSTATE sets this to false, so the last GAPMODE in the file decides.
      gapsAsState_ = readValue(key).is("NEWSTATE");
    }
  }
}

// Gives a number counted from 1, as in the file, with "." as the last character; callers subtract
// 1 for the ranges.
int NexusReader::characterNumber(const NexusToken& token) const {
  const int last = matrix_.characterCount;
  if (token.is(".")) return last;
  const bool number = token.kind == NexusToken::Kind::Word && !token.text.empty() &&
                      token.text.find_first_not_of("0123456789") == std::string::npos;
  if (!number) {
    throw ReadError{"'" + token.text.substr(0, 40) + "' at " + lineText(token.line) +
                    " names no character of the matrix"};
  }
  // More digits than std::stoi could be trusted to hold are turned into 0, which the range test
  // below refuses with a proper message.
  const int value = token.text.size() > kLongestCount ? 0 : std::stoi(token.text);
  if (value < 1 || value > last) {
    throw ReadError{"character " + token.text.substr(0, 40) + " at " + lineText(token.line) +
                    " is not in the matrix (1 to " + std::to_string(last) + ")"};
  }
  return value;
}

void NexusReader::readCharacterList(CharacterType type, TypeRanges& types, bool& endsCommand) {
  const int count = matrix_.characterCount;
  for (;;) {
    const NexusToken token = tokens_.next();
    // Between lists readTypeLists accepts the end of the file as the end of the command, but a
    // list that has been started must be closed.
    if (token.atEnd()) throw ReadError{"the file ends inside a list of characters"};
    if (token.isPunctuation(',')) return;
    if (token.isPunctuation(';')) {
      endsCommand = true;
      return;
    }
    if (token.is("ALL")) {
      types.add(TypeRange{0, count - 1, 1, type}, count);
      continue;
    }
    const int from = characterNumber(token);
    int to = from;
    int step = 1;
    NexusToken after = tokens_.next();
    if (after.isPunctuation('-')) {
      to = characterNumber(tokens_.next());
      after = tokens_.next();
      if (after.isPunctuation('\\')) {
        const NexusToken stepToken = tokens_.next();
        step =
            parseCount(NexusToken{NexusToken::Kind::Word, "the step", stepToken.line}, stepToken);
        if (step < 1) throw ReadError{"a step of 0 at " + lineText(stepToken.line)};
      } else {
        tokens_.giveBack(std::move(after));
      }
    } else {
      // The token read ahead is the next number, a ',' or a ';', and belongs to the next turn of
      // the loop.
      tokens_.giveBack(std::move(after));
    }
    // A single number has to equal from and always passes; only a written range can run backwards.
    if (to < from) {
      throw ReadError{"the range " + std::to_string(from) + "-" + std::to_string(to) + " at " +
                      lineText(token.line) + " runs backwards"};
    }
    types.add(TypeRange{from - 1, to - 1, step, type}, count);
  }
}

}  // namespace

// Starts from the beginning of the file wherever it was left. When a ReadError is thrown, the
// matrix may be partly filled, so a caller should use it only after a normal return.
void readNexus(DataFile& file, const ReadOptions& options, ParsedMatrix& matrix) {
  if (!file.seek(0)) throw ReadError{"the file cannot be read"};
  TextCursor cursor(file);
  NexusReader reader(cursor, options, matrix);
  reader.read();
}

}  // namespace qelta
