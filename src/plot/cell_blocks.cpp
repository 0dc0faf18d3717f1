// One pass over the cells, a row of blocks at a time, counting the kinds of each block.
#include "plot/cell_blocks.h"

#include <algorithm>
#include <array>

namespace qelta {

CellBlocks coarsenCells(const std::vector<CellKind>& cells, std::uint32_t taxonCount,
                        std::uint32_t characterCount, std::uint32_t blockRows,
                        std::uint32_t blockColumns) {
  constexpr std::array kPriority{CellKind::Missing,     CellKind::MadeMissing, CellKind::Gap,
                                 CellKind::Polymorphic, CellKind::OtherSymbol, CellKind::State};
  CellBlocks blocks;
  // A block size of 0 is raised to 1, as both sizes are divisors below.
  blocks.blockRows = std::max<std::uint32_t>(1, blockRows);
  blocks.blockColumns = std::max<std::uint32_t>(1, blockColumns);
  // Rounded up, so that a partial block at the end counts: 10 taxa in blocks of 4 make (10 + 3) /
  // 4 = 3 rows, the last with 2 taxa.
  blocks.rows = (taxonCount + blocks.blockRows - 1) / blocks.blockRows;
  blocks.columns = (characterCount + blocks.blockColumns - 1) / blocks.blockColumns;
  blocks.cells.reserve(std::size_t{blocks.rows} * blocks.columns);
  // One tally per block column, cleared and used again for each block row, so the memory does not
  // grow with the number of taxa.
  std::vector<std::array<std::uint32_t, kCellKindCount>> counts(blocks.columns);
  for (std::uint32_t blockRow = 0; blockRow < blocks.rows; ++blockRow) {
    std::fill(counts.begin(), counts.end(), std::array<std::uint32_t, kCellKindCount>{});
    const std::uint32_t firstTaxon = blockRow * blocks.blockRows;
    const std::uint32_t endTaxon = std::min(taxonCount, firstTaxon + blocks.blockRows);
    for (std::uint32_t taxon = firstTaxon; taxon < endTaxon; ++taxon) {
      // Cells lie taxon after taxon; the product is taken in std::size_t because it may exceed 32
      // bits.
      const std::size_t base = std::size_t{taxon} * characterCount;
      for (std::uint32_t character = 0; character < characterCount; ++character) {
        const std::size_t at = base + character;
        const CellKind kind = at < cells.size() ? cells[at] : CellKind::State;
        ++counts[character / blocks.blockColumns][static_cast<std::size_t>(kind)];
      }
    }
    for (const auto& tally : counts) {
      // Only a strictly larger count replaces the kind held, so a tie keeps the earlier one in
      // kPriority: 3 missing cells and 3 states make a missing block.
      CellKind most = kPriority.front();
      for (const CellKind kind : kPriority)
        if (tally[static_cast<std::size_t>(kind)] > tally[static_cast<std::size_t>(most)])
          most = kind;
      blocks.cells.push_back(most);
    }
  }
  return blocks;
}

}  // namespace qelta
