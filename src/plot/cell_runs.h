// Runs of equal cells merged into rectangles: along each taxon row first, then a run that
// repeats exactly in the next row grows the rectangle downwards. Blocks of missing data, the
// usual case in published matrices, so cost one rectangle instead of one per cell.
#pragma once

#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "plot/plot_input.h"

namespace qelta {

struct CellRect {
  std::uint32_t left = 0;  // character - 1
  std::uint32_t top = 0;   // taxon - 1
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  bool operator==(const CellRect&) const = default;
};

using CellRects = std::array<std::vector<CellRect>, kCellKindCount>;

// For each kind but State (the background of the map), its rectangles ordered by top row,
// then left column. Cells beyond the end of `cells` count as states. Nothing when more than
// `mostRects` rectangles would be needed: the work and memory stop there.
std::optional<CellRects> mergeCellRuns(
    const std::vector<CellKind>& cells, std::uint32_t taxonCount, std::uint32_t characterCount,
    std::size_t mostRects = std::numeric_limits<std::size_t>::max());

}  // namespace qelta
