// Reading rows of cells, and the messages about them.
#include "formats/row_reader.h"

#include <algorithm>
#include <string>

namespace qelta {

namespace {

// A word quoted in a message is cut to this length.
constexpr std::size_t kShownWordLength = 40;

}  // namespace

// Must run before any row is read, as it sizes the store and the counts of cells filled. The
// counts must not be negative, and they are widened to 64 bits before the product is taken: 100000
// by 100000 would overflow a 32-bit int.
void RowReader::startMatrix(int taxonCount, int characterCount) {
  // Every cell takes at least one character of the file, so counts that a file cannot fill are
  // refused before the store is made for them.
  const std::uint64_t cells =
      static_cast<std::uint64_t>(taxonCount) * static_cast<std::uint64_t>(characterCount);
  if (!cursor_.fileHoldsAtLeast(cells)) {
    throw ReadError{"the file ends inside the matrix: " + std::to_string(taxonCount) + " taxa by " +
                    std::to_string(characterCount) + " characters are " + std::to_string(cells) +
                    " cells, more than the file holds characters"};
  }
  matrix_.taxonCount = taxonCount;
  matrix_.characterCount = characterCount;
  matrix_.store.resize(taxonCount, characterCount);
  // The store numbers its rows from 1, while the other methods here count taxa from 0.
  for (int taxon = 1; taxon <= taxonCount; ++taxon) {
    std::fill_n(matrix_.store.row(taxon), characterCount, '?');
  }
  matrix_.description.taxonNames.clear();
  // filled_ holds the number of cells read for each taxon, which is also the index of the next
  // character to store.
  filled_.assign(static_cast<std::size_t>(taxonCount), 0);
}

std::string RowReader::taxonLabel(int taxon) const {
  const auto& names = matrix_.description.taxonNames;
  std::string label = "taxon " + std::to_string(taxon + 1);
  // The name is added only once it has been read; until then the label is the number alone, so
  // taxon 2 shows as "taxon 3".
  if (static_cast<std::size_t>(taxon) < names.size()) {
    label += " (" + names[static_cast<std::size_t>(taxon)].substr(0, kShownWordLength) + ")";
  }
  return label;
}

void RowReader::cellError(int taxon, int character, std::uint32_t line,
                          const std::string& what) const {
  throw ReadError{taxonLabel(taxon) + ", character " + std::to_string(character + 1) + ", line " +
                  std::to_string(line) + ": " + what};
}

void RowReader::endsInsideMatrix(int taxon) const {
  throw ReadError{"the file ends inside the matrix, in the row of " + taxonLabel(taxon)};
}

// `first` has already been taken from the cursor. The rest of a word longer than the limit stays
// unread.
std::string RowReader::restOfWord(int first) {
  std::string word(1, static_cast<char>(first));
  while (!cursor_.atEnd() && !isWhiteSpace(cursor_.peek()) && word.size() < kShownWordLength) {
    word.push_back(static_cast<char>(cursor_.get()));
  }
  return word;
}

// Called where a row goes on after a line end. If the row is short of states, the next word is
// really the next taxon's name, and it would be read as cells. A character in it that cannot be a
// cell gives this away, and the error then names the short row. A name made up wholly of cell
// characters passes.
void RowReader::checkRowGoesOn(int taxon) {
  const TextCursor::Mark start = cursor_.mark();
  const std::uint32_t line = cursor_.line();
  std::string word;
  int stranger = kEndOfText;
  while (!cursor_.atEnd() && !isWhiteSpace(cursor_.peek()) && word.size() < kShownWordLength) {
    const int c = cursor_.get();
    // Only the first such character is kept for the message.
    if (stranger == kEndOfText && !isCellCharacter(c)) stranger = c;
    word.push_back(static_cast<char>(c));
  }
  // A one-letter word is worth the hint too: taxa named "A", "B", ... are common.
  if (stranger != kEndOfText) {
    const std::string symbol =
        word.size() >= 2 ? shownSymbol(stranger) + " in '" + word + "'" : shownSymbol(stranger);
    cellError(taxon, filled_[static_cast<std::size_t>(taxon)], line,
              symbol + " is not declared (" + declaredSymbols() + "); " + taxonLabel(taxon) +
                  " may be short of states: its row goes on at line " + std::to_string(line) +
                  " with '" + word + "'");
  }
  // The word was only looked at, so the cursor goes back for its characters to be read as cells.
  if (!cursor_.rewind(start)) throw ReadError{"the file cannot be read"};
}

void RowReader::storeCell(int taxon, bool lineEndBefore, bool nameOnRowEndLine) {
  const int character = filled_[static_cast<std::size_t>(taxon)];
  // At character 0 a line end is no sign of a short row, since a name may stand on a line above
  // its cells.
  if (lineEndBefore && character > 0) checkRowGoesOn(taxon);
  // The line and first character are noted before readCell, which may move the cursor, so that an
  // error points to where the cell starts.
  const std::uint32_t line = cursor_.line();
  const int first = cursor_.peek();
  // A name on the line where the previous row ended may be surplus states of that row. With 4
  // characters and the lines "A 01011" and "B 0101", the fifth state can be taken for a name, and
  // "B" then comes up as its first cell. The flag is set afresh for each cell before readCell
  // runs.
  suspectCell_ = nameOnRowEndLine && character == 0 && taxon > 0;
  const std::optional<char> cell = readCell(taxon, character);
  if (!cell) {
    std::string what = shownSymbol(first) + " is not declared (" + declaredSymbols() + ")";
    if (!suspectCell_ && lenientReads(first)) what += "; --lenient reads it";
    if (nameOnRowEndLine && character == 0 && taxon > 0) {
      what += "; " + taxonLabel(taxon - 1) + " may have more than " +
              std::to_string(matrix_.characterCount) + " states";
    }
    cellError(taxon, character, line, what);
  }
  // The count goes up only once the cell is stored, so filled_ never runs ahead of the cells.
  matrix_.cell(taxon, character) = *cell;
  ++filled_[static_cast<std::size_t>(taxon)];
}

// A row here is a name and then exactly characterCount cells over any number of lines: the count
// ends it, not the line end.
void RowReader::readWrappedRows() {
  std::uint32_t rowEndLine = 0;
  for (int taxon = 0; taxon < matrix_.taxonCount; ++taxon) {
    skipFiller(false);
    if (cursor_.atEnd()) endsInsideMatrix(taxon);
    if (atMatrixEnd()) {
      throw ReadError{"the matrix ends at line " + std::to_string(cursor_.line()) + " after " +
                      std::to_string(taxon) + " of " + std::to_string(matrix_.taxonCount) +
                      " taxa"};
    }
    const bool nameOnRowEndLine = taxon > 0 && cursor_.line() == rowEndLine;
    matrix_.description.taxonNames.push_back(readName());
    bool lineEndBefore = false;
    while (filled_[static_cast<std::size_t>(taxon)] < matrix_.characterCount) {
      // skipFiller stands first in the condition, so it runs whatever the flag holds.
      lineEndBefore = skipFiller(false) || lineEndBefore;
      if (cursor_.atEnd()) endsInsideMatrix(taxon);
      if (atMatrixEnd()) {
        throw ReadError{
            taxonLabel(taxon) + " has " + std::to_string(filled_[static_cast<std::size_t>(taxon)]) +
            " of " + std::to_string(matrix_.characterCount) +
            " characters where the matrix ends at line " + std::to_string(cursor_.line())};
      }
      storeCell(taxon, lineEndBefore, nameOnRowEndLine);
      lineEndBefore = false;
    }
    // Taken before the filler behind the row is skipped, so it is the line of the last cell.
    rowEndLine = cursor_.line();
  }
  skipFiller(false);
  if (cursor_.atEnd()) endsInsideMatrix(matrix_.taxonCount - 1);
  if (atMatrixEnd()) return;
  const std::uint32_t line = cursor_.line();
  // Text left over on the line of the last cell is counted as surplus characters of that row; on a
  // later line it is reported as a further taxon.
  if (line == rowEndLine) {
    throw ReadError{taxonLabel(matrix_.taxonCount - 1) + " has more than " +
                    std::to_string(matrix_.characterCount) + " characters (line " +
                    std::to_string(line) + ")"};
  }
  throw ReadError{"the matrix holds more than " + std::to_string(matrix_.taxonCount) + " taxa: '" +
                  restOfWord(cursor_.get()) + "' at line " + std::to_string(line)};
}

// Reads the cells of one line and adds them to those the taxon already has, so a row may come in
// several parts: after a part of 10 cells the next one starts at character 10, counted from 0. The
// line end is left for the caller to pass.
void RowReader::readRowPart(int taxon) {
  for (;;) {
    skipFiller(true);
    if (cursor_.atEnd()) endsInsideMatrix(taxon);
    if (cursor_.atLineEnd() || atMatrixEnd()) return;
    // Tested after the line end, so a full row may end here, and before storeCell, which would
    // otherwise write past the row.
    if (filled_[static_cast<std::size_t>(taxon)] == matrix_.characterCount) {
      throw ReadError{taxonLabel(taxon) + " has more than " +
                      std::to_string(matrix_.characterCount) + " characters (line " +
                      std::to_string(cursor_.line()) + ")"};
    }
    storeCell(taxon, false, false);
  }
}

// For rows read in parts, whose length is known only at the end of the matrix. Rows that are too
// long were refused in readRowPart, so only short ones are looked for. The message takes its line
// from the cursor, which should still stand at the matrix end.
void RowReader::checkRowsComplete() {
  for (int taxon = 0; taxon < matrix_.taxonCount; ++taxon) {
    const int filled = filled_[static_cast<std::size_t>(taxon)];
    if (filled < matrix_.characterCount) {
      throw ReadError{taxonLabel(taxon) + " has " + std::to_string(filled) + " of " +
                      std::to_string(matrix_.characterCount) +
                      " characters where the matrix ends at line " +
                      std::to_string(cursor_.line())};
    }
  }
}

}  // namespace qelta
