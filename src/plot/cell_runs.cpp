// One pass over the rows; each kind keeps the rectangles still open at the row above, in
// column order, so matching a row's runs against them is a merge of two sorted lists.
#include "plot/cell_runs.h"

#include <algorithm>

namespace qelta {

std::optional<CellRects> mergeCellRuns(const std::vector<CellKind>& cells, std::uint32_t taxonCount,
                                       std::uint32_t characterCount, std::size_t mostRects) {
  CellRects done;
  std::size_t doneCount = 0;
  // `open` holds the rectangles that reach down to the last finished row, `runs` the runs of the
  // current row, and `stillOpen` is the space in which closeRow builds the next `open`.
  std::array<std::vector<CellRect>, kCellKindCount> open;
  std::array<std::vector<CellRect>, kCellKindCount> runs;
  std::array<std::vector<CellRect>, kCellKindCount> stillOpen;
  const auto kindAt = [&](std::size_t at) {
    return at < cells.size() ? cells[at] : CellKind::State;
  };
  const auto closeRow = [&](std::size_t kind, std::uint32_t row) {
    auto& above = open[kind];
    auto& here = runs[kind];
    auto& next = stillOpen[kind];
    next.clear();
    std::size_t a = 0;
    for (const CellRect& run : here) {
      // Runs come from left to right, so an open rectangle that starts left of this one can match
      // neither it nor a later one: it is finished.
      while (a < above.size() && above[a].left < run.left)
        done[kind].push_back(above[a++]), ++doneCount;
      // Both the left edge and the width must agree. A run at columns 2 to 4 repeated in the next
      // row grows to height 2; a run at columns 2 to 5 below it starts a new rectangle.
      if (a < above.size() && above[a].left == run.left && above[a].width == run.width) {
        CellRect grown = above[a++];
        ++grown.height;
        next.push_back(grown);
      } else {
        next.push_back(CellRect{run.left, row, run.width, 1});
      }
    }
    while (a < above.size()) done[kind].push_back(above[a++]), ++doneCount;
    // Swapping hands the old list back as work space, so its memory is used again for later rows.
    above.swap(next);
    here.clear();
  };
  for (std::uint32_t row = 0; row < taxonCount; ++row) {
    const std::size_t base = static_cast<std::size_t>(row) * characterCount;
    for (std::uint32_t column = 0; column < characterCount;) {
      const CellKind kind = kindAt(base + column);
      std::uint32_t end = column + 1;
      while (end < characterCount && kindAt(base + end) == kind) ++end;
      if (kind != CellKind::State)
        runs[static_cast<std::size_t>(kind)].push_back(CellRect{column, row, end - column, 1});
      column = end;
    }
    std::size_t openCount = 0;
    for (std::size_t kind = 0; kind < kCellKindCount; ++kind) {
      closeRow(kind, row);
      openCount += open[kind].size();
    }
    // An open rectangle either stays open or moves to `done`, so this sum cannot fall from row to
    // row; once it is over the limit, the rows left cannot bring it back.
    if (doneCount + openCount > mostRects) return std::nullopt;
  }
  for (std::size_t kind = 0; kind < kCellKindCount; ++kind) {
    auto& list = done[kind];
    list.insert(list.end(), open[kind].begin(), open[kind].end());
    // Rectangles were added in the order in which they closed, which is not the order of their top
    // rows.
    std::sort(list.begin(), list.end(), [](const CellRect& x, const CellRect& y) {
      return x.top != y.top ? x.top < y.top : x.left < y.left;
    });
  }
  return done;
}

}  // namespace qelta
