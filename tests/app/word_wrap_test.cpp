// Words laid out in lines, and texts fitted to a few rows.
#include "app/word_wrap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelta {
namespace {

TEST(WordWrapTest, BreaksAtBlanksOnlyAndIndentsTheLinesAfterTheFirst) {
  // Rows of at most 9 columns: "one two" takes 7 and "three" would make 13, so it moves down; the
  // indent of 2 counts towards the width there.
  EXPECT_EQ(wrapWords("one two three four", 9, 2, 0), "one two\n  three\n  four\n");
  // The last argument acts as columns already taken on the first line: 78 and "one" make 81, past
  // 80, yet the first word stays and only "two" moves down.
  EXPECT_EQ(wrapWords("one two", 80, 4, 78), "one\n    two\n");
  EXPECT_EQ(wrapWords("a unbreakableword b", 5, 0, 0), "a\nunbreakableword\nb\n");
  EXPECT_EQ(wrapWords("  spaced   out  ", 80, 0, 0), "spaced out\n");
}

TEST(WordWrapTest, FitsTextsToTheirRowsCuttingOnlyWhatDoesNotFit) {
  const struct {
    const char* what;
    std::vector<std::string> texts;
    std::vector<std::string> rows;
  } cases[] = {
      {"one short text", {"all well"}, {"all well"}},
      {"one text on two rows", {"aaaa bbbb cccc"}, {"aaaa bbbb", "cccc"}},
      {"two texts, a row each", {"aaaa", "bbbb"}, {"aaaa", "bbbb"}},
      {"three rows of text on two", {"aaaa bbbb cccc dddd eeee"}, {"aaaa bbbb", "cccc dd..."}},
      {"a second text beyond the rows", {"aaaa bbbb cccc", "dddd"}, {"aaaa bbbb", "cccc..."}},
      {"a word wider than a row", {"abcdefghijklmnop"}, {"abcdefg..."}},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    // Two rows of 10: a cut row keeps 7 characters and "...", so "cccc dddd eeee" ends as "cccc
    // dd...".
    EXPECT_EQ(fitToRows(test.texts, 10, 2), test.rows);
  }
}

}  // namespace
}  // namespace qelta
