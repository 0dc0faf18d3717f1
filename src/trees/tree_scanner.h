// Reading the parenthetical notation shared by Newick, NEXUS TREES and TNT: a cursor over the
// whole text that passes over blanks and bracketed comments, reads labels bare or quoted, and
// builds one tree from "(" to its last ")".
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

#include "trees/tree.h"

namespace qelta {

// A fault of the text, with the place it was found; the readers turn it into their message.
struct TreeTextError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class TreeScanner {
 public:
  explicit TreeScanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return at_ >= text_.size(); }
  char peek() const { return atEnd() ? '\0' : text_[at_]; }
  char get() { return atEnd() ? '\0' : text_[at_++]; }
  std::size_t offset() const { return at_; }
  void seek(std::size_t offset) { at_ = offset; }
  // The line (from 1) of the next character.
  std::size_t line() const;

  // Passes over blanks and comments; a comment "[&...]" right there is given back rather than
  // passed over when `keepRooting` (the "[&R]" before a NEXUS tree).
  void skipBlanks();
  std::string skipBlanksKeepingRooting();
  // A word of letters, digits and the characters that are no punctuation, or a quoted label.
  // Bare labels have "_" read as a blank when `underscoreIsBlank`.
  std::string label(bool underscoreIsBlank, bool& quoted);
  // True, consuming it, when the next word (any case) is `word` and ends there.
  bool word(std::string_view word);

  // The style of a tree: Newick's commas, lengths and internal labels, or TNT's blanks alone.
  enum class Style { Newick, Tnt };
  // One tree from its "(" (or a lone label) up to its last ")"; a Newick tree with its root's
  // length and label.
  Tree parenthetical(Style style);

 private:
  void skipComment();
  std::string bareWord(Style style);

  std::string_view text_;
  std::size_t at_ = 0;
};

}  // namespace qelta
