// Format detection: a look at the first words of the file.
#include "formats/format_detection.h"

#include <cctype>
#include <string>
#include <string_view>

#include "formats/nexus_tokens.h"
#include "formats/parsed_matrix.h"
#include "formats/text_cursor.h"
#include "formats/tnt_commands.h"

namespace qelta {

namespace {

// More letters than any command of TNT has.
constexpr std::size_t kLongestName = 16;

bool startsNexus(DataFile& file) {
  TextCursor cursor(file);
  skipByteOrderMark(cursor);
  NexusTokens tokens(cursor);
  try {
    return tokens.next().is("#NEXUS");
  } catch (const ReadError&) {
    return false;
  }
}

// Passes over a quoted comment; false when the file ends inside it.
bool skipQuoted(TextCursor& cursor) {
  cursor.get();
  for (int c = cursor.get(); c != '\''; c = cursor.get()) {
    if (c == kEndOfText) return false;
  }
  return true;
}

// TNT when the first command, after quoted comments, is one of TNT's, by its name or a start of
// it that TNT takes. A legacy file begins with its count of taxa, which is no command.
bool startsTnt(DataFile& file) {
  TextCursor cursor(file);
  skipByteOrderMark(cursor);
  for (;;) {
    while (isWhiteSpace(cursor.peek())) cursor.get();
    if (cursor.peek() != '\'') break;
    if (!skipQuoted(cursor)) return false;
  }
  std::string letters;
  while (std::isalpha(cursor.peek()) != 0 && letters.size() < kLongestName) {
    letters.push_back(static_cast<char>(cursor.get()));
  }
  return !tntCommand(letters).empty();
}

}  // namespace

DataFormat detectFormat(DataFile& file) {
  DataFormat format = DataFormat::Legacy;
  if (file.seek(0) && startsNexus(file)) {
    format = DataFormat::Nexus;
  } else if (file.seek(0) && startsTnt(file)) {
    format = DataFormat::Tnt;
  }
  file.seek(0);
  return format;
}

}  // namespace qelta
