// Splitting a NEXUS file into words.
#include "formats/nexus_tokens.h"

#include <cctype>
#include <string_view>

#include "formats/parsed_matrix.h"

namespace qelta {

namespace {

// The delimiter of a double-quoted value such as SYMBOLS="0 1 2".
constexpr char kDoubleQuote = '"';

}  // namespace

// The test for c > 0 comes first, so NUL and negative values are turned away before the cast to
// char. Characters outside the list, such as '.' and '_', stay part of a word.
bool isNexusPunctuation(int c) {
  static constexpr std::string_view kPunctuation = "()[]{}/\\,;:=*'\"`+-<>";
  return c > 0 && kPunctuation.find(static_cast<char>(c)) != std::string_view::npos;
}

bool sameWord(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // std::tolower is defined only for unsigned char values and EOF, so a char that may be
    // negative is cast first.
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i]))) {
      return false;
    }
  }
  return true;
}

// Quoted tokens never match, so a name written as 'matrix' is not taken for the keyword.
bool NexusToken::is(std::string_view keyword) const {
  return kind == Kind::Word && sameWord(text, keyword);
}

// The cursor must stand at "[": the first pass reads it and raises the depth to 1, and the loop
// ends when the depth is back at 0. For "[a[b]c]" the depth goes 1, 2, 1, 0.
void NexusTokens::skipComment() {
  const std::uint32_t start = cursor_.line();
  int depth = 0;
  do {
    const int c = cursor_.get();
    if (c == kEndOfText) {
      throw ReadError{"the file ends inside a comment that starts at line " +
                      std::to_string(start)};
    }
    if (c == '[') ++depth;
    if (c == ']') --depth;
  } while (depth > 0);
}

std::string NexusTokens::readQuoted(std::size_t keep) {
  const std::uint32_t start = cursor_.line();
  const int quote = cursor_.get();
  std::string text;
  for (;;) {
    const int c = cursor_.get();
    if (c == kEndOfText) {
      throw ReadError{std::string("the file ends inside a ") +
                      (quote == kDoubleQuote ? "double-quoted text" : "quoted name") +
                      " that starts at line " + std::to_string(start)};
    }
    if (c == quote) {
      // Only single quotes are doubled to stand for themselves: 'it''s' gives it's, while in
      // double-quoted text the next double quote ends the value.
      if (quote == '\'' && cursor_.peek() == '\'') {
        cursor_.get();
      } else {
        return text;
      }
    }
    // Characters beyond `keep` are still read, so that the cursor ends up behind the closing
    // quote.
    if (text.size() < keep) text.push_back(static_cast<char>(c));
  }
}

bool NexusTokens::skipFiller(bool stopAtLineEnd) {
  bool passedLineEnd = false;
  for (;;) {
    const int c = cursor_.peek();
    if (c == '[') {
      // Line ends inside a comment do not count as passed.
      skipComment();
    } else if (isWhiteSpaceOrNul(c) && c != kEndOfText) {
      if (c == '\r' || c == '\n') {
        // The line end stays unread, so the caller can still see it at the cursor.
        if (stopAtLineEnd) return passedLineEnd;
        passedLineEnd = true;
      }
      cursor_.get();
    } else {
      return passedLineEnd;
    }
  }
}

NexusToken NexusTokens::next(std::size_t keep) {
  if (pending_) {
    // A token given back comes out as it was first read; `keep` has no effect on it.
    NexusToken token = std::move(*pending_);
    pending_.reset();
    return token;
  }
  skipFiller();
  NexusToken token;
  // Taken after the filler, so that the line is the one the token starts on.
  token.line = cursor_.line();
  const int c = cursor_.peek();
  if (c == kEndOfText) return token;
  if (c == '\'' || c == kDoubleQuote) {
    token.kind = c == '\'' ? NexusToken::Kind::Quoted : NexusToken::Kind::DoubleQuoted;
    token.text = readQuoted(keep);
    return token;
  }
  if (isNexusPunctuation(c)) {
    token.kind = NexusToken::Kind::Punctuation;
    token.text.push_back(static_cast<char>(cursor_.get()));
    return token;
  }
  token.kind = NexusToken::Kind::Word;
  // The first character is already known to be neither filler nor punctuation, so a word has at
  // least one character and each call moves on. A "[" ends the word as well: "ab[x]cd" gives two
  // words.
  while (!cursor_.atEnd() && !isWhiteSpaceOrNul(cursor_.peek()) &&
         !isNexusPunctuation(cursor_.peek())) {
    const int got = cursor_.get();
    if (token.text.size() < keep) token.text.push_back(static_cast<char>(got));
  }
  return token;
}

}  // namespace qelta
