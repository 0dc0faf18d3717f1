// Reading a legacy data file into the matrix, echoing the head of the report; the look ahead
// through its rows; and the report head of a NEXUS or TNT matrix read whole beforehand.
#include "matrix/reader.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

constexpr std::size_t kTitleLength = 80;
constexpr std::size_t kOrderedKeywordLength = 7;
constexpr std::string_view kOrderedKeyword = "ordered";
constexpr char kGap = '-';
// A word quoted in a warning is cut to this length, and looked at no further than this.
constexpr std::size_t kShownWordLength = 40;
constexpr std::size_t kLookedAtWord = 4096;
constexpr std::string_view kPressBreak = "Press Control-Break to abort";
constexpr std::string_view kNoOrdering =
    "Warning: the file declares no ordering; every character is unordered";
// A name is echoed in pieces of this size, so that a name as long as the file costs no memory.
constexpr std::size_t kEchoPiece = 4096;
// A name is kept for the description up to this length; the report still echoes it whole.
constexpr std::size_t kKeptNameLength = 1 << 16;

// A count beyond 16 bits is no count: it becomes 0, which the limits refuse, rather than a
// clamped 65535 that they might accept.
std::uint16_t toCount(std::int32_t value) {
  return value < 0 || value > 65535 ? 0 : static_cast<std::uint16_t>(value);
}

// The counts as far as the store can reach, so that odd counts can neither overrun it nor make
// a row that never ends.
int taxaInStore(const AnalysisContext& context) {
  return fitsStore(context.taxonCount, context.characterCount) ? context.taxonCount : 0;
}
int charactersInStore(const AnalysisContext& context) {
  return fitsStore(context.taxonCount, context.characterCount) ? context.characterCount : 0;
}

// The title is the rest of the counts line; empty when that line ends right after m.
std::string readTitle(DataFile& file, bool& present) {
  present = !file.atLineEnd();
  std::string title;
  if (present) title = file.readText(kTitleLength);
  file.nextLine();
  return title;
}

// Reads a taxon name through the blank or tab that ends it, or up to its line end, handing
// every character to `echo`. True when the name ran into the end of the file.
template <typename Echo>
bool readName(DataFile& file, Echo&& echo) {
  if (file.atLineEnd()) file.nextLine();
  bool cut = false;
  for (;;) {
    const char c = file.readChar();
    if (c == kEndOfFile) cut = true;
    echo(c);
    if (isBlank(c) || file.atLineEnd()) return cut;
  }
}

// The next state symbol of a row: blanks, tabs and line ends (empty lines too) are passed over.
// `lineStart` tells a symbol that stands first on its line, right after a line end.
char readSymbol(DataFile& file, bool& lineStart) {
  lineStart = false;
  for (;;) {
    while (file.atLineEnd() && !file.atFileEnd()) {
      file.nextLine();
      lineStart = true;
    }
    const char c = file.readChar();
    if (!isBlank(c)) return c;
    lineStart = false;
  }
}

char readSymbol(DataFile& file) {
  bool lineStart = false;
  return readSymbol(file, lineStart);
}

bool isStateOrMissing(char c) {
  return (c >= '0' && c <= '5') || c == kMissing;
}

// The line (from 1) of the byte at `position`; the file is left where it was.
std::uint64_t lineAt(DataFile& file, std::uint64_t position) {
  const std::uint64_t back = file.position();
  std::uint64_t line = 1;
  char previous = 0;
  if (file.seek(0)) {
    while (file.position() < position && !file.atFileEnd()) {
      const char c = file.readChar();
      if (c == '\r' || (c == '\n' && previous != '\r')) ++line;
      previous = c;
    }
  }
  file.seek(back);
  return line;
}

// The rest of the word that `first` begins, up to a blank or the line end; `strange` tells
// whether it holds a character that is neither a state nor "?". The file is not moved on.
std::string wordFrom(DataFile& file, char first, std::size_t& length, bool& strange) {
  const std::uint64_t back = file.position();
  std::string word(1, first);
  length = 1;
  strange = !isStateOrMissing(first);
  while (!file.atLineEnd() && length < kLookedAtWord) {
    const char c = file.readChar();
    if (isBlank(c)) break;
    ++length;
    strange = strange || !isStateOrMissing(c);
    if (word.size() < kShownWordLength) word.push_back(c);
  }
  file.seek(back);
  return word;
}

// A row whose states run onto a line that begins with a word holding a letter or another
// symbol that is no state may have taken in the next taxon's name: the user is warned once.
void checkShortRow(DataFile& file, char symbol, int taxon, RowScan& scan) {
  std::size_t length = 0;
  bool strange = false;
  const std::string word = wordFrom(file, symbol, length, strange);
  if (length < 2 || !strange) return;
  scan.shortTaxon = taxon;
  scan.warnings.push_back("Warning: taxon " + std::to_string(taxon) +
                          " may be short of states; its row goes on at line " +
                          std::to_string(lineAt(file, file.position() - 1)) + " with '" + word +
                          "'");
}

// After the m-th symbol of a row: text there that begins with a state or "?" looks like more
// states than the counts announce. True when it warned.
bool checkLongRow(DataFile& file, int taxon, int characters, RowScan& scan) {
  while (!file.atLineEnd() && !file.atFileEnd()) {
    const char c = file.readChar();
    if (isBlank(c)) continue;
    if (!isStateOrMissing(c)) return false;
    std::size_t length = 0;
    bool strange = false;
    const std::string word = wordFrom(file, c, length, strange);
    scan.warnings.push_back("Warning: taxon " + std::to_string(taxon) + " may have more than " +
                            std::to_string(characters) + " states; its row goes on at line " +
                            std::to_string(lineAt(file, file.position() - 1)) + " with '" + word +
                            "'");
    return true;
  }
  return false;
}

// Echoes a name to the report in pieces, and keeps it without the blank or tab that ends it.
class NameEcho {
 public:
  explicit NameEcho(ReportFile& report) : report_(report) {}
  void operator()(char c) {
    piece_.push_back(c);
    if (piece_.size() >= kEchoPiece) flush();
    if (c != kEndOfFile && name_.size() < kKeptNameLength) name_.push_back(c);
  }
  void flush() {
    report_.text(piece_);
    piece_.clear();
  }
  std::string name() const {
    if (!name_.empty() && isBlank(name_.back())) return name_.substr(0, name_.size() - 1);
    return name_;
  }

 private:
  ReportFile& report_;
  std::string piece_;
  std::string name_;
};

void writeHeader(AnalysisContext& context) {
  const LocalTime time = context.clock.now();
  ReportFile& report = context.reportFile;
  report.text("QELTA3 : Safe Taxonomic Reduction for ")
      .text(context.dataFileName)
      .text(" ")
      .text(std::to_string(time.day))
      .text("/")
      .text(std::to_string(time.month))
      .text("/")
      .text(std::to_string(time.year))
      .text(" ")
      .text(std::to_string(time.hour))
      .text(":")
      .text(std::to_string(time.minute))
      .endLine();
  report.integer(context.taxonCount)
      .text(" Taxa and ")
      .integer(context.characterCount)
      .text(" characters")
      .endLine();
}

std::string_view treatmentLine(MultistateTreatment treatment) {
  switch (treatment) {
    case MultistateTreatment::AllOrdered:
      return "All multistate characters are treated as ordered";
    case MultistateTreatment::AllUnordered:
      return "All multistate characters are treated as unordered";
    case MultistateTreatment::Mixed:
      return "Multistate characters are mixed ordered and unordered";
    case MultistateTreatment::NotAsked:
      break;
  }
  return {};
}

void writeTaxonLabel(ReportFile& report, int taxon) {
  report.text("         ").field(static_cast<unsigned>(taxon), 2);
  report.text(" = ");
}

// The types every character takes from the treatment, and the treatment line of the report.
void writeTreatment(AnalysisContext& context, int characters) {
  CharacterType type = CharacterType::Unspecified;
  if (context.treatment == MultistateTreatment::AllOrdered) type = CharacterType::Ordered;
  if (context.treatment == MultistateTreatment::AllUnordered ||
      context.treatment == MultistateTreatment::Mixed) {
    type = CharacterType::Unordered;
  }
  for (int j = 1; j <= characters; ++j) context.matrix.setType(j, type);

  context.reportFile.endLine();
  if (context.treatment != MultistateTreatment::NotAsked) {
    context.reportFile.text(treatmentLine(context.treatment)).endLine();
  }
}

bool complainAndWait(AnalysisContext& context, ReaderQuestions& questions,
                     std::string_view message) {
  context.console.writeLine(message);
  context.console.writeLine(kPressBreak);
  return questions.waitForEnter();
}

// Passes over the lines up to and including the one that starts with "ordered"; false when
// the file ends first.
bool findOrderedLine(DataFile& file) {
  bool found = false;
  do {
    found = file.readText(kOrderedKeywordLength) == kOrderedKeyword;
    file.nextLine();
  } while (!found && !file.atFileEnd());
  return found;
}

// Under mixed treatment: finds the "ordered" line and marks the characters listed after it.
bool readOrderedList(AnalysisContext& context, ReaderQuestions& questions, int characters) {
  DataFile& file = context.dataFile;
  if (!findOrderedLine(file) &&
      !complainAndWait(context, questions, "Input file error - ordered command expected")) {
    return false;
  }
  while (!file.atFileEnd()) {
    bool failed = false;
    const std::int32_t j = file.readInteger(failed);
    if (failed) {
      if (!complainAndWait(context, questions,
                           "Input file error - Codes for multistate characters expected")) {
        return false;
      }
    } else if (j >= 1 && j <= characters) {
      context.matrix.setType(j, CharacterType::Ordered);
    }
  }
  return true;
}

// The ordering an "ordered" line after the rows declares, as mixed treatment would take it,
// without a word to the user: runs that are no number are passed over here.
void describeOrderedList(DataFile& file, int characters, MatrixDescription& description) {
  description.declaresOrdering = findOrderedLine(file);
  description.declaredTypes.clear();
  if (!description.declaresOrdering) return;
  description.declaredTypes.assign(static_cast<std::size_t>(characters), CharacterType::Unordered);
  while (!file.atFileEnd()) {
    bool failed = false;
    const std::int32_t j = file.readInteger(failed);
    if (!failed && j >= 1 && j <= characters) {
      description.declaredTypes[static_cast<std::size_t>(j - 1)] = CharacterType::Ordered;
    }
  }
}

// A NEXUS or TNT matrix is in the store already: the report head is written from its
// description, the question is put at the first cell of the third state, and under mixed
// treatment the declared ordering stands where a legacy file has its "ordered" line.
bool writeStoredMatrix(AnalysisContext& context, ReaderQuestions& questions) {
  const MatrixDescription& description = context.description;
  ReportFile& report = context.reportFile;
  const int taxa = context.taxonCount;
  const int characters = context.characterCount;

  writeHeader(context);
  if (!description.title.empty()) report.text(description.title).endLine();
  report.endLine();
  report.text("Terminal Taxa").endLine();

  const bool hasThirdState = description.alphabet.size() > 2;
  const char thirdState = hasThirdState ? description.alphabet[2] : kMissing;
  for (int taxon = 1; taxon <= taxa; ++taxon) {
    writeTaxonLabel(report, taxon);
    const auto name = static_cast<std::size_t>(taxon - 1);
    if (name < description.taxonNames.size()) report.text(description.taxonNames[name]);
    // The blank that ends a name in a legacy row, so that one matrix gives one report.
    report.text(" ").endLine();
    if (!hasThirdState || context.treatment != MultistateTreatment::NotAsked) continue;
    const char* cells = context.matrix.row(taxon);
    if (std::find(cells, cells + characters, thirdState) != cells + characters) {
      const auto answer = questions.askMultistateTreatment();
      if (!answer) return false;
      context.treatment = *answer;
    }
  }

  writeTreatment(context, characters);
  if (context.treatment != MultistateTreatment::Mixed) return true;
  // A NEXUS or TNT file has no "ordered" line to miss: without a declaration it is simply
  // unordered, which the user is told, without a wait.
  if (!description.declaresOrdering) {
    context.console.writeLine(kNoOrdering);
    context.description.warnings.emplace_back(kNoOrdering);
    questions.warned();
    return true;
  }
  for (int j = 1; j <= characters; ++j) {
    const auto at = static_cast<std::size_t>(j - 1);
    if (at < description.declaredTypes.size()) {
      context.matrix.setType(j, description.declaredTypes[at]);
    }
  }
  return true;
}

// A legacy file whose rows the look ahead has read: the report head is written from them, the
// question is put at the first "2" as the reading of the rows would put it, and the file goes on
// after the rows for the "ordered" line.
bool writeHeldRows(AnalysisContext& context, ReaderQuestions& questions) {
  MatrixDescription& description = context.description;
  ReportFile& report = context.reportFile;
  const int taxa = context.taxonCount;
  const int characters = context.characterCount;
  CharacterMatrix& matrix = context.matrix;
  description.legacyRows.held = false;

  if (context.readOptions.gapsAsMissing) {
    for (int taxon = 1; taxon <= taxa; ++taxon) {
      char* cells = matrix.row(taxon);
      std::replace(cells, cells + characters, kGap, kMissing);
    }
  }

  writeHeader(context);
  if (!description.title.empty()) report.text(description.title).endLine();
  report.endLine();
  report.text("Terminal Taxa").endLine();
  for (int taxon = 1; taxon <= taxa; ++taxon) {
    writeTaxonLabel(report, taxon);
    const auto at = static_cast<std::size_t>(taxon - 1);
    report.text(description.taxonNames[at]);
    if (const char end = description.legacyRows.nameEnds[at]; end != '\0') {
      report.text(std::string_view(&end, 1));
    }
    report.endLine();
    if (context.treatment != MultistateTreatment::NotAsked) continue;
    const char* cells = matrix.row(taxon);
    if (std::find(cells, cells + characters, '2') != cells + characters) {
      const auto answer = questions.askMultistateTreatment();
      if (!answer) return false;
      context.treatment = *answer;
    }
  }
  description.legacyRows.nameEnds.clear();
  description.legacyRows.nameEnds.shrink_to_fit();

  context.dataFile.seek(description.legacyRows.end);
  writeTreatment(context, characters);
  if (context.treatment == MultistateTreatment::Mixed) {
    return readOrderedList(context, questions, characters);
  }
  return true;
}

// Gives up the rows the look ahead held: they will be read from the file.
void dropHeldRows(AnalysisContext& context) {
  context.matrix.resize(0, 0);
  context.description.taxonNames = {};
  context.description.legacyRows = LegacyRowsRead{};
}

// The look ahead, holding the rows it reads when `hold` says so and they can be held: not when
// the file is too short to fill them (it will be refused, and nothing is allocated for it), nor
// when a name is too long to keep.
RowScan scanFrom(AnalysisContext& context, std::uint64_t start, bool hold) {
  DataFile& file = context.dataFile;
  const int taxa = taxaInStore(context);
  const int characters = charactersInStore(context);
  MatrixDescription& description = context.description;
  RowScan scan;
  bool longRowSeen = false;
  bool present = false;
  const std::string title = readTitle(file, present);

  const auto cells = static_cast<std::uint64_t>(taxa) * static_cast<std::uint64_t>(characters);
  hold = hold && taxa > 0 && file.holdsAtLeast(cells) && context.matrix.resize(taxa, characters);
  description.legacyRows = LegacyRowsRead{};
  description.taxonNames.clear();
  std::string scratch(hold ? 0 : static_cast<std::size_t>(characters), '\0');
  std::string name;

  for (int taxon = 1; taxon <= taxa && scan.incompleteTaxon == 0; ++taxon) {
    name.clear();
    bool cut = readName(file, [&](char c) {
      if (name.size() <= kKeptNameLength) name.push_back(c);
    });
    if (hold && name.size() > kKeptNameLength) {
      hold = false;
      dropHeldRows(context);
      scratch.resize(static_cast<std::size_t>(characters));
    }
    if (hold) {
      const bool ended = !name.empty() && isBlank(name.back());
      description.legacyRows.nameEnds.push_back(ended ? name.back() : '\0');
      if (ended) name.pop_back();
      description.taxonNames.push_back(name);
    }
    char* row = hold ? context.matrix.row(taxon) : scratch.data();
    int counter = 0;
    while (counter < characters && !cut) {
      bool lineStart = false;
      const char symbol = readSymbol(file, lineStart);
      cut = symbol == kEndOfFile;
      if (cut) break;
      if (lineStart && counter > 0 && scan.shortTaxon == 0) {
        checkShortRow(file, symbol, taxon, scan);
      }
      row[counter++] = symbol;
      counter += static_cast<int>(
          file.readSymbolsOnLine(row + counter, static_cast<std::size_t>(characters - counter)));
    }
    if (cut) {
      scan.incompleteTaxon = taxon;
    } else if (!longRowSeen) {
      longRowSeen = checkLongRow(file, taxon, characters, scan);
    }
    file.nextLine();
  }
  description.format = DataFormat::Legacy;
  if (scan.incompleteTaxon == 0 && hold) {
    description.legacyRows.held = true;
    description.legacyRows.end = file.position();
    description.title = title;
  } else if (hold) {
    dropHeldRows(context);
  }
  if (scan.incompleteTaxon == 0) describeOrderedList(file, characters, description);
  file.seek(start);
  return scan;
}

}  // namespace

bool readCounts(AnalysisContext& context) {
  bool taxaFailed = false;
  bool charactersFailed = false;
  const std::int32_t taxa = context.dataFile.readInteger(taxaFailed);
  const std::int32_t characters = context.dataFile.readInteger(charactersFailed);
  context.taxonCount = toCount(taxa);
  context.characterCount = toCount(characters);
  return !taxaFailed && !charactersFailed;
}

RowScan scanRows(AnalysisContext& context) {
  const std::uint64_t start = context.dataFile.position();
  try {
    return scanFrom(context, start, true);
  } catch (const std::bad_alloc&) {
    // The rows will be read again when the matrix is: the run goes on to fail there, if it
    // must, as it would have without the look ahead.
    dropHeldRows(context);
    context.dataFile.seek(start);
    return scanFrom(context, start, false);
  }
}

int firstIncompleteTaxon(AnalysisContext& context) {
  return scanRows(context).incompleteTaxon;
}

bool readMatrix(AnalysisContext& context, ReaderQuestions& questions) {
  if (context.description.format != DataFormat::Legacy) {
    return writeStoredMatrix(context, questions);
  }
  if (context.description.legacyRows.held) return writeHeldRows(context, questions);
  DataFile& file = context.dataFile;
  ReportFile& report = context.reportFile;
  CharacterMatrix& matrix = context.matrix;
  matrix.resize(taxaInStore(context), charactersInStore(context));
  const int taxa = matrix.taxonCount();
  const int characters = matrix.characterCount();

  writeHeader(context);
  bool present = false;
  const std::string title = readTitle(file, present);
  if (present) report.text(title).endLine();
  context.description.title = title;
  context.description.taxonNames.clear();
  report.endLine();
  report.text("Terminal Taxa").endLine();

  for (int taxon = 1; taxon <= taxa; ++taxon) {
    writeTaxonLabel(report, taxon);
    NameEcho echo(report);
    readName(file, echo);
    echo.flush();
    context.description.taxonNames.push_back(echo.name());
    report.endLine();

    for (int counter = 1; counter <= characters; ++counter) {
      char symbol = readSymbol(file);
      if (symbol == kGap && context.readOptions.gapsAsMissing) symbol = kMissing;
      matrix.setSymbol(taxon, counter, symbol);
      if (symbol == '2' && context.treatment == MultistateTreatment::NotAsked) {
        const auto answer = questions.askMultistateTreatment();
        if (!answer) return false;
        context.treatment = *answer;
      }
    }
    file.nextLine();
  }

  writeTreatment(context, characters);
  if (context.treatment == MultistateTreatment::Mixed) {
    return readOrderedList(context, questions, characters);
  }
  return true;
}

}  // namespace qelta
