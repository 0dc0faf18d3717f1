// Screen model: wrapping, scrolling and clearing confined to the output region.
#include "console/screen_model.h"

#include <algorithm>

namespace qelta {

// A region that does not fit the screen is cut down to the part that does, so that no cell
// outside the screen is ever addressed.
Region ScreenModel::onScreen(const Region& region) const {
  // Left and top are fitted first because they are the lower bounds for right and bottom. The
  // result therefore has at least one column and one row, even for a region wholly off the screen.
  Region fitted;
  fitted.left = std::clamp(region.left, 1, kScreenColumns);
  fitted.right = std::clamp(region.right, fitted.left, kScreenColumns);
  fitted.top = std::clamp(region.top, 1, rows_);
  fitted.bottom = std::clamp(region.bottom, fitted.top, rows_);
  return fitted;
}

ScreenModel::ScreenModel() {
  cells_.fill(' ');
}

std::string ScreenModel::rowText(int row) const {
  const std::string_view cells = this->row(row);
  const auto end = cells.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : cells.substr(0, end + 1));
}

void ScreenModel::clearScreen() {
  openRegion(kWholeScreen);
}

void ScreenModel::openRegion(const Region& region) {
  // The region is kept as asked, uncut, so that setRows can fit it afresh when the number of rows
  // changes.
  asked_ = region;
  region_ = onScreen(region);
  clearRegion();
  column_ = region_.left;
  row_ = region_.top;
}

// Works byte by byte: a tab is one blank, a two-byte UTF-8 character shows as two question marks,
// and other control characters are dropped.
void ScreenModel::write(std::string_view text) {
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if (c == '\n') {
      endLine();
    } else if (c == '\t') {
      put(' ');
    } else if (code > 0x7f) {
      put('?');
    } else if (code >= 0x20 && code != 0x7f) {
      put(c);
    }
  }
}

void ScreenModel::moveCursor(int column, int row) {
  column_ = std::clamp(column, region_.left, region_.right);
  row_ = std::clamp(row, region_.top, region_.bottom);
}

// Returns how many rows the prompt area's text moved up, 0 or 1, after holding the request within
// the permitted range.
int ScreenModel::setRows(int rows) {
  rows = std::clamp(rows, kFewestScreenRows, kScreenRows);
  if (rows == rows_) return 0;
  int moved = 0;
  if (rows < rows_) {
    const std::string_view lost = row(rows_);
    // The last row counts as used if it shows text or the cursor would be left below the new
    // bottom. Only then is the prompt area moved up, at the cost of its top row.
    const bool used = row_ > rows || lost.find_first_not_of(' ') != std::string_view::npos;
    if (used && rows_ > kPromptArea.top) {
      for (int line = kPromptArea.top; line < rows_; ++line) {
        std::copy_n(cells_.begin() + static_cast<std::ptrdiff_t>(index(1, line + 1)),
                    kScreenColumns, cells_.begin() + static_cast<std::ptrdiff_t>(index(1, line)));
      }
      std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(index(1, rows_)), kScreenColumns,
                  ' ');
      // The cursor follows its text up, but not out of the prompt area.
      if (row_ >= kPromptArea.top) row_ = std::max(row_ - 1, kPromptArea.top);
      moved = 1;
    }
  } else {
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(index(1, rows)), kScreenColumns, ' ');
  }
  rows_ = rows;
  // Needs the new rows_, which onScreen cuts to. The cells are left as they are, unlike in
  // openRegion.
  region_ = onScreen(asked_);
  row_ = std::clamp(row_, region_.top, region_.bottom);
  return moved;
}

void ScreenModel::endLine() {
  column_ = region_.left;
  if (row_ < region_.bottom) {
    ++row_;
  } else {
    scrollUp();
  }
}

void ScreenModel::put(char c) {
  // The wrap waits for the next character. In a region of columns 1 to 80, the 80th character
  // leaves column_ at 81, and a newline then ends the line once, with no empty row after it.
  if (column_ > region_.right) endLine();
  cells_[index(column_, row_)] = c;
  ++column_;
}

void ScreenModel::clearRegion() {
  const auto width = static_cast<std::size_t>(region_.right - region_.left + 1);
  for (int row = region_.top; row <= region_.bottom; ++row) {
    std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(index(region_.left, row)), width, ' ');
  }
}

void ScreenModel::scrollUp() {
  // Called before any cell moves, while the top row about to be lost is still in place.
  if (observer_ != nullptr) observer_->beforeScroll(region_);
  const auto width = static_cast<std::ptrdiff_t>(region_.right - region_.left + 1);
  // From the top down, so that each row is copied before it is overwritten. In a region of one row
  // nothing is copied and the row is only blanked.
  for (int row = region_.top; row < region_.bottom; ++row) {
    const auto from = cells_.begin() + static_cast<std::ptrdiff_t>(index(region_.left, row + 1));
    std::copy(from, from + width,
              cells_.begin() + static_cast<std::ptrdiff_t>(index(region_.left, row)));
  }
  std::fill_n(cells_.begin() + static_cast<std::ptrdiff_t>(index(region_.left, region_.bottom)),
              width, ' ');
}

}  // namespace qelta
