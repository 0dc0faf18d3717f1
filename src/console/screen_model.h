// The 80 x 25 screen as the console semantics define it: cells, the output region in force and
// the cursor. The terminal face draws from it and tests read it; it never touches a device.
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
  // occupy no cell and are dropped.
  void write(std::string_view text);
  void endLine();

  const Region& region() const { return region_; }
  // Where the next character goes. After a character in the region's last column the cursor
  // stays there, and the wrap to the next line waits for the next character, as on a VT100, so
  // that a line exactly as wide as the region followed by a line end leaves no empty line.
  int cursorColumn() const { return column_ > region_.right ? region_.right : column_; }
  int cursorRow() const { return row_; }
  bool wrapPending() const { return column_ > region_.right; }

  char cell(int column, int row) const { return cells_[index(column, row)]; }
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
  void put(char c);
  void clearRegion();
  void scrollRegion();

  std::array<char, kScreenColumns * kScreenRows> cells_;
  Region region_ = kWholeScreen;
  int column_ = 1;
  int row_ = 1;
  ScrollObserver* observer_ = nullptr;
};

}  // namespace qelta
