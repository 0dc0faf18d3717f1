// The part of reading a matrix that NEXUS and TNT share: rows of cells that run over lines,
// parts of rows that end at their line end (interleaved blocks), and the messages that name
// the taxon, the character and the line of a fault, with a word on rows that look short or
// long.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "formats/parsed_matrix.h"
#include "formats/text_cursor.h"

namespace qelta {

class RowReader {
 public:
  RowReader(TextCursor& cursor, ParsedMatrix& matrix) : cursor_(cursor), matrix_(matrix) {}
  virtual ~RowReader() = default;
  RowReader(const RowReader&) = delete;
  RowReader& operator=(const RowReader&) = delete;

 protected:
  // Starts the cells of a matrix of the given counts, every cell missing and no row named.
  void startMatrix(int taxonCount, int characterCount);
  // n named rows of m cells each, running over lines as they may, then the end of the matrix
  // (not consumed).
  void readWrappedRows();
  // The cells of one taxon up to its line end (or the end of the matrix), appended to its row.
  void readRowPart(int taxon);
  // Every row holds its m cells.
  void checkRowsComplete();

  // Passes over blanks, comments and, unless `stopAtLineEnd`, line ends; true when it passed
  // a line end.
  virtual bool skipFiller(bool stopAtLineEnd) = 0;
  // At the character that ends the matrix.
  virtual bool atMatrixEnd() = 0;
  // A taxon name at the cursor (the filler before it passed over).
  virtual std::string readName() = 0;
  // The cell at the cursor, consumed; nothing when its first character is no symbol the file
  // declares (other faults inside a cell throw through cellError).
  virtual std::optional<char> readCell(int taxon, int character) = 0;
  // A character that may stand in a cell: a symbol the file declares or a bracket.
  virtual bool isCellCharacter(int c) const = 0;
  // What the file declares as its symbols, for the message about an undeclared one.
  virtual std::string declaredSymbols() const = 0;
  // A character no symbol of the file that --lenient would read all the same.
  virtual bool lenientReads(int) const { return false; }

  [[noreturn]] void cellError(int taxon, int character, std::uint32_t line,
                              const std::string& what) const;
  [[noreturn]] void endsInsideMatrix(int taxon) const;
  std::string taxonLabel(int taxon) const;

  TextCursor& cursor_;
  ParsedMatrix& matrix_;
  // Cells stored per taxon so far.
  std::vector<int> filled_;
  // The cell being read may be the start of a row that a long row before it pushed onto the
  // next taxon's name: no slip is read in it.
  bool suspectCell_ = false;

 private:
  void storeCell(int taxon, bool lineEndBefore, bool nameOnRowEndLine);
  std::string restOfWord(int first);
  // At the start of a line inside a row: throws when the word there holds a character that is
  // no part of a cell, as the name of the next taxon would.
  void checkRowGoesOn(int taxon);
};

}  // namespace qelta
