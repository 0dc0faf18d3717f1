// Readable names for byte strings.
#include "support/case_names.h"

#include <cstdio>

namespace qelta::testing {
namespace {

bool isNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::string byteName(char c) {
  switch (c) {
    case '\r':
      return "Cr";
    case '\n':
      return "Lf";
    case '\t':
      return "Tab";
    case '\x1A':
      return "Eof";
    case '-':
      return "Minus";
    case '+':
      return "Plus";
    case '?':
      return "Query";
    case '.':
      return "Dot";
    default:
      break;
  }
  char code[8];
  std::snprintf(code, sizeof code, "X%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
  return code;
}

}  // namespace

std::string bytesName(std::string_view bytes) {
  if (bytes.empty()) return "Empty";
  std::string name;
  // A named byte stands apart from its neighbours, as a word of its own.
  bool afterWord = false;
  const auto word = [&](const std::string& text) {
    if (!name.empty() && name.back() != '_') name += '_';
    name += text;
    afterWord = true;
  };
  std::size_t at = 0;
  while (at < bytes.size()) {
    const char c = bytes[at];
    std::size_t run = 1;
    while (at + run < bytes.size() && bytes[at + run] == c) ++run;
    if (run >= 4) {
      word((c == ' '        ? std::string("Blank")
            : isNameChar(c) ? std::string(1, c)
                            : byteName(c)) +
           "Times" + std::to_string(run));
      at += run;
      continue;
    }
    if (c == ' ') {
      name += '_';
      afterWord = false;
    } else if (isNameChar(c)) {
      if (afterWord) name += '_';
      name += c;
      afterWord = false;
    } else if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      word("CrLf");
      at += 2;
      continue;
    } else {
      word(byteName(c));
    }
    ++at;
  }
  return name;
}

}  // namespace qelta::testing
