// Names for the cases of parameterised tests, so that every case has a readable name that
// stays the same from build to build and can be picked out with --gtest_filter.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>

namespace qelta::testing {

namespace detail {

inline bool isNameChar(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

inline std::string byteName(char c) {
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

}  // namespace detail

// Spells bytes out in the characters a test name may hold: letters and digits as they are, a
// blank as "_", line ends and other controls by name ("CrLf", "Cr", "Lf", "Tab", "Eof"), other
// bytes by name or code, and a run of four or more alike as the byte and "Times" and its length:
// "3 4 title\r\n" is "3_4_title_CrLf", 40 nines "9Times40".
inline std::string bytesName(std::string_view bytes) {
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
      word((c == ' '                ? std::string("Blank")
            : detail::isNameChar(c) ? std::string(1, c)
                                    : detail::byteName(c)) +
           "Times" + std::to_string(run));
      at += run;
      continue;
    }
    if (c == ' ') {
      name += '_';
      afterWord = false;
    } else if (detail::isNameChar(c)) {
      if (afterWord) name += '_';
      name += c;
      afterWord = false;
    } else if (c == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n') {
      word("CrLf");
      at += 2;
      continue;
    } else {
      word(detail::byteName(c));
    }
    ++at;
  }
  return name;
}

// Names a case after its `name` member.
struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return std::string(info.param.name);
  }
};

// Names a case after the bytes it holds in its `bytes` member.
struct BytesName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
    return bytesName(info.param.bytes);
  }
};

}  // namespace qelta::testing
