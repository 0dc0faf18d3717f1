// Names for the cases of parameterised tests, so that every case has a readable name that
// stays the same from build to build and can be picked out with --gtest_filter.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qelta::testing {

// Spells bytes out in the characters a test name may hold: letters and digits as they are, a
// blank as "_", line ends and other controls by name ("CrLf", "Cr", "Lf", "Tab", "Eof"), other
// bytes by name or code, and a run of four or more alike as the byte and "Times" and its length:
// "3 4 title\r\n" is "3_4_title_CrLf", 40 nines "9Times40".
std::string bytesName(std::string_view bytes);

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
