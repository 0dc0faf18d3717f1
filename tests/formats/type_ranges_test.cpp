// The declared types from their ranges: the last range reaching a character gives its type.
#include "formats/type_ranges.h"

#include <gtest/gtest.h>

#include <string>

namespace qelta {
namespace {

// Adds ranges given as first, last, step and type, resolves them into one type per character, and
// compares the result as a string of letters. Characters count from 0.
std::string shown(const std::vector<CharacterType>& types) {
  std::string text;
  for (const CharacterType type : types) text += type == CharacterType::Ordered ? 'O' : 'U';
  return text;
}

constexpr CharacterType kO = CharacterType::Ordered;
constexpr CharacterType kU = CharacterType::Unordered;

TEST(TypeRangesTest, TheLastRangeReachingACharacterGivesItsType) {
  TypeRanges ranges;
  ranges.add({0, 9, 1, kO}, 10);
  ranges.add({1, 9, 2, kU}, 10);
  ranges.add({2, 4, 1, kO}, 10);
  ranges.add({5, 5, 1, kO}, 10);
  // This repeats the second range, so characters 3 and 5, ordered in between, become unordered
  // again.
  ranges.add({1, 9, 2, kU}, 10);
  EXPECT_EQ(shown(ranges.resolve(10, kU)), "OUOUOUOUOU");
  // With no ranges, the type passed in fills every place.
  EXPECT_EQ(shown(TypeRanges{}.resolve(3, kO)), "OOO");
}

TEST(TypeRangesTest, ARangeOverEveryCharacterLeavesNothingBeforeIt) {
  TypeRanges ranges;
  ranges.add({3, 3, 1, kO}, 4);
  ranges.add({0, 3, 1, kU}, 4);
  EXPECT_EQ(shown(ranges.resolve(4, kO)), "UUUU");
}

}  // namespace
}  // namespace qelta
