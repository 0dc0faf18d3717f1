// A coarser grid of cells for matrices whose cells are too many and too scattered to draw one
// by one: each block of taxa and characters takes the kind most of its cells have. Blocks are
// chosen about one pixel in size, so the picture loses little at its own scale.
#pragma once

#include <cstdint>
#include <vector>

#include "plot/plot_input.h"

namespace qelta {

struct CellBlocks {
  std::uint32_t blockRows = 1;     // taxa per block
  std::uint32_t blockColumns = 1;  // characters per block
  std::uint32_t rows = 0;
  std::uint32_t columns = 0;
  std::vector<CellKind> cells;  // rows x columns, block row after block row
};

// The blocks of `blockRows` taxa by `blockColumns` characters (the last ones may be smaller);
// a tie goes to missing, then made missing, gap, polymorphic, other symbol and state, so that
// missing entries are not hidden by an equal number of states. Cells beyond the end of
// `cells` count as states.
CellBlocks coarsenCells(const std::vector<CellKind>& cells, std::uint32_t taxonCount,
                        std::uint32_t characterCount, std::uint32_t blockRows,
                        std::uint32_t blockColumns);

}  // namespace qelta
