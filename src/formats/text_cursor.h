// A cursor over the data file for the NEXUS and TNT readers: one character of look-ahead, the
// line and column of the next character, and a way back to a marked place. A character of code
// 26 ends the text, as the physical end does.
#pragma once

#include <cstdint>

#include "matrix/data_file.h"

namespace qelta {

inline constexpr int kEndOfText = -1;

// White space between the words of a NEXUS or TNT file.
inline bool isWhiteSpace(int c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}
// The same with NUL, which the commands of NEXUS and TNT pass over like a blank.
inline bool isWhiteSpaceOrNul(int c) {
  return isWhiteSpace(c) || c == 0;
}

class TextCursor {
 public:
  explicit TextCursor(DataFile& file) : file_(file) {}

  // The next character (0..255), or kEndOfText.
  int peek() {
    if (!peeked_) {
      const std::uint64_t before = file_.position();
      const char c = file_.readChar();
      peekedBytes_ = file_.position() - before;
      next_ = c == kEndOfFile ? kEndOfText : static_cast<unsigned char>(c);
      peeked_ = true;
    }
    return next_;
  }
  // The next character, consumed; the end stays the end.
  int get() {
    const int c = peek();
    if (c == kEndOfText) return c;
    peeked_ = false;
    if (c == '\n' && previous_ == '\r') {
      // The LF of a CR LF: the CR already ended the line.
    } else if (c == '\r' || c == '\n') {
      ++line_;
      column_ = 0;
    } else {
      ++column_;
    }
    previous_ = c;
    return c;
  }
  bool atEnd() { return peek() == kEndOfText; }
  bool atLineEnd() {
    const int c = peek();
    return c == '\r' || c == '\n' || c == kEndOfText;
  }

  // The line (from 1) and column (from 0) of the next character.
  std::uint32_t line() const { return line_; }
  std::uint32_t column() const { return column_; }

  bool fileHoldsAtLeast(std::uint64_t length) { return file_.holdsAtLeast(length); }

  struct Mark {
    std::uint64_t position;
    std::uint32_t line;
    std::uint32_t column;
    int previous;
  };
  Mark mark() const {
    return Mark{file_.position() - (peeked_ ? peekedBytes_ : 0), line_, column_, previous_};
  }
  bool rewind(const Mark& mark) {
    peeked_ = false;
    line_ = mark.line;
    column_ = mark.column;
    previous_ = mark.previous;
    return file_.seek(mark.position);
  }

 private:
  DataFile& file_;
  bool peeked_ = false;
  int next_ = kEndOfText;
  // What reading the peeked character took from the file: 0 at its physical end.
  std::uint64_t peekedBytes_ = 0;
  int previous_ = 0;
  std::uint32_t line_ = 1;
  std::uint32_t column_ = 0;
};

// Passes over the UTF-8 byte order mark some editors put at the start of a file.
inline void skipByteOrderMark(TextCursor& cursor) {
  for (const int byte : {0xEF, 0xBB, 0xBF}) {
    if (cursor.peek() != byte) return;
    cursor.get();
  }
}

}  // namespace qelta
