// Report number formats: fields and exact fixed-point rounding.
#include "report/number_format.h"

#include <gtest/gtest.h>

namespace qelta {
namespace {

TEST(NumberFormatTest, IntegersInFewestDigitsAndInFields) {
  EXPECT_EQ(formatInteger(0), "0");
  EXPECT_EQ(formatInteger(2910600), "2910600");
  EXPECT_EQ(formatField(7, 3), "  7");
  EXPECT_EQ(formatField(45, 3), " 45");
  EXPECT_EQ(formatField(150, 3), "150");
  EXPECT_EQ(formatField(1000, 3), "1000");
  EXPECT_EQ(formatField(9, 2), " 9");
  EXPECT_EQ(formatField(10, 2), "10");
}

struct FixedCase {
  std::uint64_t numerator;
  std::uint64_t denominator;
  int width;
  int decimals;
  const char* expected;
};

TEST(NumberFormatTest, FixedPointRoundsHalfAwayFromZero) {
  const FixedCase cases[] = {
      {3125, 1000, 0, 2, "3.13"},        // a binary double rounds this tie to even
      {625, 10000, 0, 3, "0.063"},       // 0.0625
      {1, 8, 6, 2, "  0.13"},            // 0.125
      {3, 40, 6, 3, " 0.075"},           //
      {300, 40, 6, 3, " 7.500"},         // 100 x 3 / 40
      {800, 60, 6, 3, "13.333"},         //
      {3, 4, 6, 3, " 0.750"},            //
      {100, 1, 6, 3, "100.000"},         // longer than its field: written whole
      {100, 1, 6, 2, "100.00"},          //
      {0, 5, 6, 2, "  0.00"},            //
      {2, 3, 6, 4, "0.6667"},            //
      {5, 2, 6, 4, "2.5000"},            //
      {37, 1000, 5, 3, "0.037"},         //
      {1, 0, 6, 4, "0.0000"},            // no value: zero
      {999999, 1000000, 0, 3, "1.000"},  // rounding carries into the whole part
      {2910600ULL * 100000, 2910600, 0, 3, "100000.000"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatFixed(c.numerator, c.denominator, c.width, c.decimals), c.expected)
        << c.numerator << "/" << c.denominator;
  }
}

}  // namespace
}  // namespace qelta
