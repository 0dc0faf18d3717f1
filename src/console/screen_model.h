// The 80 x 25 screen as the console semantics define it: cells, the output region in force and
// the cursor. The terminal face draws from it and tests read it; it never touches a device. On a
// window of 24 rows the screen has 24: every region then ends on row 24 at the latest.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/console.h"

namespace qelta {

class ScreenModel {
 public:
  // Told just before a region's rows move up by one, so that a drawing of the screen can move
  // its own copy the same way instead of redrawing every cell.
  class ScrollObserver {
   public:
    virtual void beforeScroll(const Region& region) = 0;

   protected:
    ~ScrollObserver() = default;
  };

  ScreenModel();

  void setScrollObserver(ScrollObserver* observer) { observer_ = observer; }

  void clearScreen();
  void openRegion(const Region& region);
  // A line feed in the text ends the line; a tab shows as a blank; other control characters
  // occupy no cell and are dropped. A byte above 127 shows as "?": it may be only part of a
  // character, and the terminal would give the whole character one cell.
  void write(std::string_view text);
  void endLine();
  // Puts the cursor on a cell of the region in force (clamped to it).
  void moveCursor(int column, int row);
  // Moves the rows of the region in force up by one and blanks its last row.
  void scrollUp();

  // kScreenRows, or kFewestScreenRows on a window that has no more. Regions are cut to the
  // screen, as they were asked for, each time this changes. When
  // the screen loses its last row while the cursor or some text stands there, the rows of the
  // dialogue (from the prompt area's top) move up one so that nothing shown is lost but their
  // first row; tells how many rows they moved.
  int setRows(int rows);
  int rows() const { return rows_; }

  const Region& region() const { return region_; }
  // Where the next character goes. After a character in the region's last column the cursor
  // stays there, and the wrap to the next line waits for the next character, as on a VT100, so
  // that a line exactly as wide as the region followed by a line end leaves no empty line.
  int cursorColumn() const { return column_ > region_.right ? region_.right : column_; }
  int cursorRow() const { return row_; }
  bool wrapPending() const { return column_ > region_.right; }

  // All 80 cells of a screen row.
  std::string_view row(int row) const {
    return std::string_view(cells_.data() + index(1, row), kScreenColumns);
  }
  // A screen row without its trailing blanks.
  std::string rowText(int row) const;

 private:
  static std::size_t index(int column, int row) {
    return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
  }
  Region onScreen(const Region& region) const;
  void put(char c);
  void clearRegion();

  std::array<char, kScreenColumns * kScreenRows> cells_;
  int rows_ = kScreenRows;
  Region asked_ = kWholeScreen;
  Region region_ = kWholeScreen;
  int column_ = 1;
  int row_ = 1;
  ScrollObserver* observer_ = nullptr;
};

}  // namespace qelta
