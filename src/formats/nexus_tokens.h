// The words of a NEXUS file: bracketed comments (nested, anywhere) and blanks are passed over;
// a word is a run of characters up to a blank or punctuation, a quoted word may hold anything
// ('' for one quote), and each punctuation character is a token of its own.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "formats/text_cursor.h"

namespace qelta {

// The most of a word or quoted text a command keeps: far more than any value read (SYMBOLS,
// a character number, a type), so that a longer one is simply too long.
inline constexpr std::size_t kKeptTokenLength = std::size_t{1} << 16;

struct NexusToken {
  enum class Kind { Word, Quoted, DoubleQuoted, Punctuation, End };
  Kind kind = Kind::End;
  std::string text;
  std::uint32_t line = 0;

  // A word equal to `keyword` in any case.
  bool is(std::string_view keyword) const;
  bool isPunctuation(char c) const {
    return kind == Kind::Punctuation && text.size() == 1 && text[0] == c;
  }
  bool atEnd() const { return kind == Kind::End; }
};

bool isNexusPunctuation(int c);
bool sameWord(std::string_view a, std::string_view b);

class NexusTokens {
 public:
  explicit NexusTokens(TextCursor& cursor) : cursor_(cursor) {}

  // The next token, of whose text the first `keep` characters are kept: the rest of a longer
  // word or quoted text is passed over without being held.
  NexusToken next(std::size_t keep = kKeptTokenLength);
  // The next token is the one given back, once.
  void giveBack(NexusToken token) { pending_ = std::move(token); }
  // Nothing given back any more: the cursor is about to be moved elsewhere.
  void forget() { pending_.reset(); }

  // Passes over blanks and comments, and line ends unless `stopAtLineEnd`; true when it
  // passed a line end. Throws a ReadError on a comment the file ends inside.
  bool skipFiller(bool stopAtLineEnd = false);
  // The comment at the cursor, "[" included.
  void skipComment();
  // A quoted word at the cursor, the quote included; its first `keep` characters are kept.
  std::string readQuoted(std::size_t keep = std::string::npos);

 private:
  TextCursor& cursor_;
  std::optional<NexusToken> pending_;
};

}  // namespace qelta
