// Quoting for a POSIX shell: only characters that no shell treats specially stay bare.
#include "report/shell_words.h"

namespace qelta {

namespace {

// Builds a command line by testing each word byte by byte, leaving it bare or wrapping it in
// single quotes, and joining the results.
bool isPlain(char c) {
  if (c >= 'a' && c <= 'z') return true;
  if (c >= 'A' && c <= 'Z') return true;
  if (c >= '0' && c <= '9') return true;
  switch (c) {
    case '_':
    case '-':
    case '+':
    case '=':
    case '.':
    case '/':
    case ',':
    case ':':
    case '@':
    case '%':
      return true;
    default:
      return false;
  }
}

}  // namespace

std::string shellQuoted(std::string_view word) {
  // An empty word must become '' or it would vanish from the command's arguments.
  bool plain = !word.empty();
  for (const char c : word) plain = plain && isPlain(c);
  if (plain) return std::string(word);
  std::string quoted = "'";
  for (const char c : word) {
    if (c == '\'') {
      // Nothing can be escaped inside single quotes, so the quotes are closed, an escaped quote is
      // added and they are opened again: it's becomes 'it'\''s'.
      quoted += "'\\''";
    } else {
      quoted += c;
    }
  }
  quoted += '\'';
  return quoted;
}

std::string shellCommand(const std::vector<std::string>& words) {
  std::string command;
  for (const std::string& word : words) {
    // A quoted word is never empty, so `command` is empty only before the first word.
    if (!command.empty()) command += ' ';
    command += shellQuoted(word);
  }
  return command;
}

}  // namespace qelta
