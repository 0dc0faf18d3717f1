// Names from data files of any encoding become well-formed XML text; coordinates are short.
#include "plot/svg_text.h"

#include <gtest/gtest.h>

#include <string>
#include "support/case_names.h"

namespace qelta {
namespace {

// Pins down the two text helpers of the picture: escapeXml with a table of byte strings and
// formatCoordinate with single numbers. The table covers markup, valid UTF-8, bytes that are not
// UTF-8 and characters XML does not allow.
struct EscapeCase {
  const char* name;
  // A std::string and not a pointer, since one case holds a zero byte.
  std::string text;
  std::string expected;
};

void PrintTo(const EscapeCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class EscapeXmlTest : public ::testing::TestWithParam<EscapeCase> {};

TEST_P(EscapeXmlTest, GivesWellFormedText) {
  EXPECT_EQ(escapeXml(GetParam().text), GetParam().expected);
}

// Bytes that form no valid UTF-8 are each read as Latin-1: the cut sequence E2 80 becomes C3 A2
// and C2 80. Characters XML forbids become U+FFFD. The literals are split before "b" and "c"
// because a hex escape would take those letters as digits, and the length 5 keeps the zero byte.
INSTANTIATE_TEST_SUITE_P(
    Texts, EscapeXmlTest,
    ::testing::Values(EscapeCase{"Plain", "Homo_sapiens", "Homo_sapiens"},
                      EscapeCase{"Markup", "A&B <C> \"D\" 'E'",
                                 "A&amp;B &lt;C&gt; &quot;D&quot; &apos;E&apos;"},
                      EscapeCase{"Utf8Kept", "Bront\xC3\xABs \xE2\x80\x93 \xF0\x9F\xA6\x95",
                                 "Bront\xC3\xABs \xE2\x80\x93 \xF0\x9F\xA6\x95"},
                      EscapeCase{"Latin1Converted", "Bront\xEBs", "Bront\xC3\xABs"},
                      EscapeCase{"CutSequenceConverted", "a\xE2\x80", "a\xC3\xA2\xC2\x80"},
                      EscapeCase{"OverlongConverted", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
                      EscapeCase{"SurrogateConverted", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
                      EscapeCase{"ControlReplaced",
                                 std::string("a\x01"
                                             "b\0c",
                                             5),
                                 "a\xEF\xBF\xBD"
                                 "b\xEF\xBF\xBD"
                                 "c"},
                      EscapeCase{"TabKept", "a\tb", "a\tb"},
                      EscapeCase{"NonCharacterReplaced", "\xEF\xBF\xBE", "\xEF\xBF\xBD"}),
    testing::CaseName());

TEST(FormatCoordinateTest, DropsTrailingZerosAndNegativeZero) {
  EXPECT_EQ(formatCoordinate(96.2), "96.2");
  EXPECT_EQ(formatCoordinate(126.0), "126");
  EXPECT_EQ(formatCoordinate(0.096, 4), "0.096");
  EXPECT_EQ(formatCoordinate(0.123456, 2), "0.12");
  // Rounds to zero, and the minus sign must go with the digits.
  EXPECT_EQ(formatCoordinate(-0.001), "0");
  EXPECT_EQ(formatCoordinate(-2.5), "-2.5");
  // Infinity has no form in a coordinate and is written as 0.
  EXPECT_EQ(formatCoordinate(1.0 / 0.0), "0");
}

}  // namespace
}  // namespace qelta
