// The store sized by the counts of the data: its zero start, its cells and type row, and its
// refusal of counts beyond the limits.
#include "matrix/character_matrix.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace qelta {
namespace {

TEST(CharacterMatrixTest, SizedStoreStartsAtZeroAndHoldsEveryCell) {
  CharacterMatrix matrix;
  ASSERT_TRUE(matrix.resize(3, 700));
  EXPECT_EQ(matrix.taxonCount(), 3);
  EXPECT_EQ(matrix.characterCount(), 700);
  for (int t = 0; t <= 3; ++t) {
    EXPECT_EQ(std::string(matrix.row(t), 700), std::string(700, '\0')) << t;
  }
  matrix.setSymbol(3, 700, '?');
  matrix.setSymbol(1, 1, '5');
  matrix.setType(700, CharacterType::Ordered);
  EXPECT_EQ(matrix.symbol(3, 700), '?');
  EXPECT_EQ(matrix.row(3)[699], '?');
  EXPECT_EQ(matrix.row(1)[0], '5');
  EXPECT_EQ(matrix.type(700), CharacterType::Ordered);
  EXPECT_EQ(matrix.type(1), CharacterType::Unspecified);
  EXPECT_EQ(matrix.symbol(2, 700), '\0');
  // Sizing again starts afresh.
  ASSERT_TRUE(matrix.resize(2, 2));
  EXPECT_EQ(matrix.symbol(1, 1), '\0');
}

struct LimitCase {
  int taxa;
  int characters;
  bool fits;
};

TEST(CharacterMatrixTest, CountsBeyondTheLimitsLeaveAnEmptyStore) {
  const LimitCase cases[] = {
      {65535, 1, true},      {1, 65535, true},  {16384, 16384, true},  {65535, 4096, true},
      {65536, 1, false},     {1, 65536, false}, {16385, 16384, false}, {65535, 4097, false},
      {65535, 65535, false}, {-1, 5, false},    {0, 0, true},
  };
  for (const LimitCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.taxa) + " x " + std::to_string(c.characters));
    if (c.taxa >= 0) {
      EXPECT_EQ(
          fitsStore(static_cast<std::uint64_t>(c.taxa), static_cast<std::uint64_t>(c.characters)),
          c.fits);
    }
    // The largest stores that fit are not made here, to keep the test small.
    if (c.fits && std::int64_t{c.taxa} * c.characters > (std::int64_t{1} << 24)) continue;
    CharacterMatrix matrix;
    ASSERT_TRUE(matrix.resize(2, 2));
    EXPECT_EQ(matrix.resize(c.taxa, c.characters), c.fits);
    EXPECT_EQ(matrix.taxonCount(), c.fits ? c.taxa : 0);
    EXPECT_EQ(matrix.characterCount(), c.fits ? c.characters : 0);
  }
}

}  // namespace
}  // namespace qelta
