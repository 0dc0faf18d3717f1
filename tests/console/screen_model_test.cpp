// The screen model: wrapping, scrolling and clearing confined to the region in force.
#include "console/screen_model.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelta {
namespace {

// Leaves the cursor at the region's left column one row further down, or on the same last row
// after a scroll, so calls can follow each other without positioning.
void writeLine(ScreenModel& screen, const std::string& text) {
  screen.write(text);
  screen.endLine();
}

// Both ends are included. rowText drops trailing blanks, so a blank row comes back as "", whereas
// row() returns the full 80 cells.
std::vector<std::string> rows(const ScreenModel& screen, int top, int bottom) {
  std::vector<std::string> texts;
  for (int row = top; row <= bottom; ++row) texts.push_back(screen.rowText(row));
  return texts;
}

// row() is used instead of rowText() because only the full 80 cells prove that the last row holds
// blanks.
TEST(ScreenModelTest, StartsBlankWithTheWholeScreenAndTheCursorHome) {
  ScreenModel screen;
  EXPECT_EQ(screen.region(), kWholeScreen);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.row(25), std::string(80, ' '));
}

// The prompt takes 14 of the window's 60 columns, so 46 of the 50 x's fit on row 20 and four wrap
// to row 21, leaving the cursor at column 5.
TEST(ScreenModelTest, AnswerWindowWrapsAtColumn60) {
  ScreenModel screen;
  screen.openRegion(kPromptArea);
  screen.write(std::string(80, '#'));  // the columns right of the answer window
  screen.openRegion(kAnswerWindow);
  screen.write("Enter number: " + std::string(50, 'x'));
  EXPECT_EQ(screen.rowText(14), std::string(80, '#'));
  EXPECT_EQ(screen.rowText(20), "Enter number: " + std::string(46, 'x'));
  EXPECT_EQ(screen.rowText(21), "xxxx");
  EXPECT_EQ(screen.cursorColumn(), 5);
  EXPECT_EQ(screen.cursorRow(), 21);
}

// The cursor stays on the filled cell until another character arrives. Had it wrapped at once to
// row 21, the line end would have gone on to row 22 and left row 21 empty.
TEST(ScreenModelTest, AFullLineWaitsToWrapSoALineEndAddsNoEmptyLine) {
  ScreenModel screen;
  screen.openRegion(kAnswerWindow);
  screen.write(std::string(60, 'a'));
  EXPECT_TRUE(screen.wrapPending());
  EXPECT_EQ(screen.cursorColumn(), 60);
  EXPECT_EQ(screen.cursorRow(), 20);
  screen.endLine();
  screen.write("b");
  EXPECT_EQ(rows(screen, 20, 22), (std::vector<std::string>{std::string(60, 'a'), "b", ""}));
}

TEST(ScreenModelTest, PromptAreaScrollsLeavingTheBannerRowsIntact) {
  ScreenModel screen;
  screen.clearScreen();
  for (int line = 1; line <= 13; ++line) {
    screen.write("banner " + std::to_string(line));
    screen.endLine();
  }
  EXPECT_EQ(screen.cursorRow(), 14);
  screen.openRegion(kPromptArea);
  for (int line = 1; line <= 14; ++line) {
    screen.write("prompt " + std::to_string(line));
    screen.endLine();
  }
  for (int row = 1; row <= 13; ++row)
    EXPECT_EQ(screen.rowText(row), "banner " + std::to_string(row));
  // Fourteen line ends on twelve rows: the first three lines are gone, the last row is free.
  for (int row = 14; row <= 24; ++row) {
    // Eleven of the fourteen line ends take the cursor from row 14 to row 25 and the other three
    // scroll, so row 14 shows prompt 4 and row 24 shows prompt 14.
    EXPECT_EQ(screen.rowText(row), "prompt " + std::to_string(row - 10));
  }
  EXPECT_EQ(screen.rowText(25), "");
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// The label with its trailing blank is 25 characters long, so it ends just before the counter
// area's first column, 26. After "17" the cursor is therefore at 28, and a line end returns to
// column 26, not to column 1.
TEST(ScreenModelTest, CounterAreaLeavesColumns1To25Untouched) {
  ScreenModel screen;
  screen.openRegion(kPromptArea);
  screen.write("Testing by randomisation ");
  screen.endLine();
  for (const char* counter : {"9", "17"}) {
    screen.openRegion(kCounterArea);
    screen.write(counter);
  }
  EXPECT_EQ(screen.rowText(14), "Testing by randomisation 17");
  EXPECT_EQ(screen.cursorColumn(), 28);
  screen.endLine();
  screen.write("QELTA RUN FINISHED");
  screen.endLine();
  EXPECT_EQ(rows(screen, 14, 16),
            (std::vector<std::string>{"Testing by randomisation 17",
                                      std::string(25, ' ') + "QELTA RUN FINISHED", ""}));
  EXPECT_EQ(screen.cursorColumn(), 26);
  EXPECT_EQ(screen.cursorRow(), 16);
}

TEST(ScreenModelTest, NarrowRegionScrollsOnlyItsOwnCells) {
  ScreenModel screen;
  screen.openRegion(kPromptArea);
  // Twelve strings of 80 fill the twelve rows exactly. The last one only leaves a wrap pending, so
  // nothing scrolls and row 14 keeps its a's.
  for (int row = 14; row <= 25; ++row) {
    screen.write(std::string(80, static_cast<char>('a' + row - 14)));
  }
  screen.openRegion(kCounterArea);
  for (int line = 1; line <= 13; ++line) {
    screen.write(std::to_string(line));
    screen.endLine();
  }
  // Thirteen line ends on twelve rows scroll twice: row 14 shows 3 and row 24 shows 13, while the
  // letters in columns 1 to 25 stay on their rows.
  for (int row = 14; row <= 24; ++row) {
    EXPECT_EQ(screen.rowText(row),
              std::string(25, static_cast<char>('a' + row - 14)) + std::to_string(row - 11));
  }
  EXPECT_EQ(screen.rowText(25), std::string(25, 'l'));
}

// The dots right of column 60 must survive on the window's own rows, since opening it blanks just
// its 60 columns. clearScreen, by contrast, also puts the whole screen back in force as the
// region.
TEST(ScreenModelTest, OpeningARegionClearsOnlyItAndHomesTheCursor) {
  ScreenModel screen;
  for (int row = 1; row <= 25; ++row) screen.write(std::string(80, '.'));
  screen.openRegion(kAnswerWindow);
  EXPECT_EQ(screen.cursorColumn(), 1);
  EXPECT_EQ(screen.cursorRow(), 20);
  EXPECT_EQ(screen.rowText(19), std::string(80, '.'));
  EXPECT_EQ(screen.row(20), std::string(60, ' ') + std::string(20, '.'));
  EXPECT_EQ(screen.row(25), std::string(60, ' ') + std::string(20, '.'));
  screen.clearScreen();
  EXPECT_EQ(screen.region(), kWholeScreen);
  for (int row = 1; row <= 25; ++row) EXPECT_EQ(screen.rowText(row), "");
}

TEST(ScreenModelTest, ControlCharactersTakeNoCellAndHighBytesShowAsQuestionMarks) {
  ScreenModel screen;
  // The tab becomes one blank; the escape byte is dropped but the "[2J" after it is shown as text;
  // the carriage return does not move the cursor; each byte of the two-byte character gives its
  // own question mark. The literal is split before "f" because f is a hex digit and would extend
  // \xa9.
  screen.write(
      "a\tb\x1b[2Jc\rd\ne\xc3\xa9"
      "f");
  EXPECT_EQ(rows(screen, 1, 2), (std::vector<std::string>{"a b[2Jcd", "e??f"}));
}

TEST(ScreenModelTest, OnTwentyFourRowsEveryRegionEndsOnRow24) {
  ScreenModel screen;
  screen.setRows(24);
  EXPECT_EQ(screen.rows(), 24);
  screen.openRegion(kPromptArea);
  EXPECT_EQ(screen.region(), (Region{1, 14, 80, 24}));
  for (int line = 1; line <= 12; ++line) writeLine(screen, "prompt " + std::to_string(line));
  // Twelve line ends on eleven rows: the first two lines are gone, the last row is free.
  EXPECT_EQ(rows(screen, 13, 14), (std::vector<std::string>{"", "prompt 3"}));
  EXPECT_EQ(screen.rowText(23), "prompt 12");
  EXPECT_EQ(screen.rowText(24), "");
  screen.openRegion(kAnswerWindow);
  EXPECT_EQ(screen.region(), (Region{1, 20, 60, 24}));
  screen.openRegion(kCounterArea);
  EXPECT_EQ(screen.region(), (Region{26, 14, 80, 24}));
  // A taller window gives the region back its last row.
  screen.setRows(40);
  EXPECT_EQ(screen.rows(), 25);
  EXPECT_EQ(screen.region(), kCounterArea);
}

// setRows returns how many rows the dialogue moved up. With row 25 blank that is 0; with text
// there it is 1, the prompt area loses its top row and the banner stays.
TEST(ScreenModelTest, LosingRow25MovesTheDialogueUpOnlyWhenSomethingStandsThere) {
  ScreenModel screen;
  writeLine(screen, "banner");
  screen.openRegion(kPromptArea);
  screen.write("question");
  EXPECT_EQ(screen.setRows(24), 0);
  EXPECT_EQ(screen.cursorRow(), 14);
  EXPECT_EQ(screen.rowText(14), "question");
  EXPECT_EQ(screen.setRows(25), 0);

  for (int line = 1; line <= 11; ++line) writeLine(screen, "line " + std::to_string(line));
  screen.write("last");
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.setRows(24), 1);
  EXPECT_EQ(screen.rowText(1), "banner");
  EXPECT_EQ(screen.rowText(14), "line 2");
  EXPECT_EQ(screen.rowText(23), "line 11");
  EXPECT_EQ(screen.rowText(24), "last");
  EXPECT_EQ(screen.cursorRow(), 24);
  EXPECT_EQ(screen.cursorColumn(), 5);
}

TEST(ScreenModelTest, CursorMovesAndScrollsOnlyInsideTheRegion) {
  ScreenModel screen;
  screen.openRegion(kAnswerWindow);
  screen.moveCursor(70, 30);
  EXPECT_EQ(screen.cursorColumn(), 60);
  EXPECT_EQ(screen.cursorRow(), 25);
  // Writing in the window's last cell leaves a wrap pending, and the move that follows cancels it.
  // Otherwise "y" would wrap and scroll instead of landing at column 1 of row 21.
  screen.write("z");
  screen.moveCursor(1, 21);
  screen.write("y");
  screen.scrollUp();
  EXPECT_EQ(rows(screen, 20, 25),
            (std::vector<std::string>{"y", "", "", "", std::string(59, ' ') + "z", ""}));
}

TEST(ScreenModelTest, RegionsOffTheScreenAreCutToIt) {
  ScreenModel screen;
  screen.openRegion(Region{70, 24, 120, 40});
  EXPECT_EQ(screen.region(), (Region{70, 24, 80, 25}));
  // The cut region is 11 columns wide, so 30 characters need rows of 11, 11 and 8. It has two
  // rows, so the first eleven scroll away.
  screen.write(std::string(30, 'z'));
  EXPECT_EQ(screen.rowText(24), std::string(69, ' ') + std::string(11, 'z'));
  EXPECT_EQ(screen.rowText(25), std::string(69, ' ') + std::string(8, 'z'));
}

}  // namespace
}  // namespace qelta
