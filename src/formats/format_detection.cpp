// Format detection: a look at the first words of the file.
#include "formats/format_detection.h"

#include <string>

#include "formats/nexus_tokens.h"
#include "formats/parsed_matrix.h"
#include "formats/text_cursor.h"

namespace qelta {

namespace {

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

bool startsTnt(DataFile& file) {
  TextCursor cursor(file);
  skipByteOrderMark(cursor);
  for (;;) {
    while (isWhiteSpace(cursor.peek())) cursor.get();
    if (cursor.peek() == '\'') {
      if (!skipQuoted(cursor)) return false;
      continue;
    }
    std::string word;
    while (!cursor.atEnd() && !isWhiteSpace(cursor.peek()) && cursor.peek() != ';' &&
           cursor.peek() != '\'') {
      word.push_back(static_cast<char>(cursor.get()));
    }
    if (sameWord(word, "xread")) return true;
    // TNT writes its settings glued on, as in "taxname=;" or "taxname+64;".
    word = word.substr(0, word.find_first_of("=+-"));
    if (!sameWord(word, "nstates") && !sameWord(word, "mxram") && !sameWord(word, "taxname")) {
      return false;
    }
    for (int c = cursor.peek(); c != ';'; c = cursor.peek()) {
      if (c == kEndOfText) return false;
      if (c == '\'') {
        if (!skipQuoted(cursor)) return false;
      } else {
        cursor.get();
      }
    }
    cursor.get();
  }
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
