// The lexical rules of the parenthetical notation: blanks and "[...]" comments (nested) between
// any two tokens; single-quoted labels with a doubled quote for a quote; bare labels up to the
// next punctuation or blank. In TNT a terminal is any word up to a blank or parenthesis.
#include "trees/tree_scanner.h"

#include <algorithm>
#include <cctype>

namespace qelta {

namespace {

// Builds one tree's nodes from text by moving a single cursor, at_, forward through text_.
// parenthetical() drives the work: it passes over blanks and comments, looks at the next
// character, then opens a group, closes one or reads a leaf through bareWord() and label(). A
// fault leaves as a thrown TreeTextError whose line number is counted from the cursor, so where
// the cursor stands at that moment matters. The ";" or "*" after a tree is left unread at the
// cursor.
constexpr std::string_view kNewickPunctuation = "()[]':;,";

// The cast keeps bytes from 0x80 on, as in UTF-8 names, from counting as blanks where char is
// signed. A zero byte is a blank, and peek() also gives zero at the end, so loops must test
// atEnd() as well.
bool isBlank(char c) {
  return static_cast<unsigned char>(c) <= ' ' || c == 0x7f;
}

bool endsNewickWord(char c) {
  return isBlank(c) || kNewickPunctuation.find(c) != std::string_view::npos;
}

// A comma or colon does not end a TNT word: "a,b" is one name here and two in Newick.
bool endsTntWord(char c) {
  return isBlank(c) || c == '(' || c == ')' || c == '*' || c == ';' || c == '\'' || c == '[';
}

}  // namespace

std::size_t TreeScanner::line() const {
  return 1 + static_cast<std::size_t>(
                 std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at_), '\n'));
}

void TreeScanner::skipComment() {
  // Taken before the scan, since the cursor stands at the end of the text when the fault is
  // thrown.
  const std::size_t opened = line();
  int depth = 0;
  while (!atEnd()) {
    const char c = get();
    if (c == '[') ++depth;
    // In "[a[b]c]" the depth goes 1, 2, 1, 0, so the inner "]" does not end the comment.
    if (c == ']' && --depth == 0) return;
  }
  throw TreeTextError("a comment opened on line " + std::to_string(opened) + " is not closed");
}

void TreeScanner::skipBlanks() {
  while (!atEnd()) {
    if (isBlank(peek())) {
      ++at_;
    } else if (peek() == '[') {
      skipComment();
    } else {
      return;
    }
  }
}

std::string TreeScanner::skipBlanksKeepingRooting() {
  std::string rooting;
  while (!atEnd()) {
    if (isBlank(peek())) {
      ++at_;
    } else if (peek() == '[' && at_ + 1 < text_.size() && text_[at_ + 1] == '&') {
      const std::size_t start = at_;
      skipComment();
      std::string comment(text_.substr(start, at_ - start));
      for (char& c : comment) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
      // The last rooting comment wins, and other "[&...]" comments leave it as it is. Upper case
      // is applied first, so "[&r]" comes back as "[&R]".
      if (comment == "[&R]" || comment == "[&U]") rooting = comment;
    } else if (peek() == '[') {
      skipComment();
    } else {
      break;
    }
  }
  return rooting;
}

bool TreeScanner::word(std::string_view expected) {
  if (text_.size() - at_ < expected.size()) return false;
  for (std::size_t k = 0; k < expected.size(); ++k) {
    if (std::tolower(static_cast<unsigned char>(text_[at_ + k])) !=
        std::tolower(static_cast<unsigned char>(expected[k]))) {
      return false;
    }
  }
  const std::size_t after = at_ + expected.size();
  // A letter or digit right after refuses the match, so "tree" is not found in "trees". The cursor
  // moves only on success, which lets a caller try one word after another.
  if (after < text_.size() && std::isalnum(static_cast<unsigned char>(text_[after])) != 0) {
    return false;
  }
  at_ = after;
  return true;
}

std::string TreeScanner::label(bool underscoreIsBlank, bool& quoted) {
  quoted = peek() == '\'';
  std::string text;
  if (quoted) {
    const std::size_t opened = line();
    ++at_;
    while (true) {
      if (atEnd()) {
        throw TreeTextError("a quote opened on line " + std::to_string(opened) + " is not closed");
      }
      const char c = get();
      if (c == '\'') {
        // Two quotes in a row stand for one: 'O''Neil' gives O'Neil. At the end of the text peek()
        // gives zero, so a closing quote there still ends the label.
        if (peek() != '\'') break;
        ++at_;
      }
      text += c;
    }
    return text;
  }
  while (!atEnd() && !endsNewickWord(peek())) {
    const char c = get();
    text += underscoreIsBlank && c == '_' ? ' ' : c;
  }
  return text;
}

std::string TreeScanner::bareWord(Style style) {
  std::string text;
  if (style == Style::Newick) {
    bool quoted = false;
    return label(true, quoted);
  }
  // Quoted or bare, a TNT name keeps its "_".
  if (peek() == '\'') {
    bool quoted = false;
    return label(false, quoted);
  }
  while (!atEnd() && !endsTntWord(peek())) text += get();
  return text;
}

Tree TreeScanner::parenthetical(Style style) {
  Tree tree;
  const std::size_t start = line();
  std::int32_t current = tree.addNode(-1);
  tree.root = current;
  // After a node is closed (a label read or a ")"), only its length and label, a "," or ")"
  // may follow.
  auto readLabelAndLength = [&](std::int32_t node) {
    TreeNode& at = tree.nodes[static_cast<std::size_t>(node)];
    skipBlanks();
    // TNT has neither inner labels nor lengths here; the next word is another leaf.
    if (style == Style::Tnt) return;
    if (!atEnd() && !endsNewickWord(peek())) {
      at.label = bareWord(style);
      skipBlanks();
    } else if (peek() == '\'') {
      // A quote counts as the end of a bare word, so a quoted label needs this branch of its own.
      at.label = bareWord(style);
      skipBlanks();
    }
    if (peek() == ':') {
      ++at_;
      skipBlanks();
      std::string length;
      while (!atEnd() && !endsNewickWord(peek())) length += get();
      if (length.empty()) {
        throw TreeTextError("a branch length is missing after \":\" on line " +
                            std::to_string(line()));
      }
      // The length stays text and is not checked as a number, so "1.50" keeps its last zero when
      // written back.
      at.length = length;
      skipBlanks();
    }
  };

  skipBlanks();
  if (peek() != '(') {
    // A tree of one leaf.
    if (atEnd() || peek() == ';') throw TreeTextError("a tree is empty");
    tree.nodes[0].label = bareWord(style);
    readLabelAndLength(current);
    return tree;
  }
  ++at_;
  int depth = 1;
  // True after "(" and ",", when Newick needs a leaf or group next. TNT has no commas, so the
  // checks on it apply to Newick alone.
  bool expectItem = true;
  while (depth > 0) {
    skipBlanks();
    if (atEnd() || peek() == ';' || (style == Style::Tnt && peek() == '*')) {
      throw TreeTextError("a parenthesis opened on line " + std::to_string(start) +
                          " is not closed");
    }
    const char c = peek();
    if (c == '(') {
      if (!expectItem && style == Style::Newick) {
        throw TreeTextError("\",\" expected before \"(\" on line " + std::to_string(line()));
      }
      ++at_;
      current = tree.addNode(current);
      ++depth;
      expectItem = true;
    } else if (c == ')') {
      if (tree.nodes[static_cast<std::size_t>(current)].children.empty() ||
          (expectItem && style == Style::Newick)) {
        throw TreeTextError("an empty group \"()\" or \",)\" on line " + std::to_string(line()));
      }
      ++at_;
      // The label and length after ")" belong to the group just closed, so its index is kept
      // before current moves up to the parent.
      const std::int32_t closed = current;
      current = tree.nodes[static_cast<std::size_t>(current)].parent;
      --depth;
      if (depth > 0 || style == Style::Newick) readLabelAndLength(closed);
      expectItem = false;
    } else if (c == ',' && style == Style::Newick) {
      if (expectItem) {
        throw TreeTextError("a label expected before \",\" on line " + std::to_string(line()));
      }
      ++at_;
      expectItem = true;
    } else {
      if (!expectItem && style == Style::Newick) {
        throw TreeTextError("\",\" expected before a label on line " + std::to_string(line()));
      }
      const std::size_t before = at_;
      const std::int32_t leaf = tree.addNode(current);
      tree.nodes[static_cast<std::size_t>(leaf)].label = bareWord(style);
      // A character that starts no word, such as ":", leaves the cursor still; without this check
      // the loop would add leaves without end. The position is compared rather than the label, so
      // a quoted label with nothing in it passes.
      if (at_ == before) {
        throw TreeTextError(std::string("\"") + c + "\" is out of place on line " +
                            std::to_string(line()));
      }
      readLabelAndLength(leaf);
      expectItem = style == Style::Tnt;
    }
  }
  return tree;
}

}  // namespace qelta
