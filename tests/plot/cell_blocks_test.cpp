// Blocks of cells take the kind most of their cells have, ties going to missing entries.
#include "plot/cell_blocks.h"

#include <gtest/gtest.h>

#include "plot/plot_fixture.h"

namespace qelta {
namespace {

TEST(CoarsenCellsTest, EachBlockTakesItsMostFrequentKind) {
  const auto cells = testing::cellsFrom({"??..g", "?...g", "..ppg", "..ppx", "?????"});
  const CellBlocks blocks = coarsenCells(cells, 5, 5, 2, 2);
  EXPECT_EQ(blocks.rows, 3u);
  EXPECT_EQ(blocks.columns, 3u);
  EXPECT_EQ(blocks.blockRows, 2u);
  EXPECT_EQ(blocks.blockColumns, 2u);
  // The last row and column of blocks hold what is left: one taxon, one character.
  EXPECT_EQ(blocks.cells, testing::cellsFrom({"?.g", ".pg", "???"}));
}

TEST(CoarsenCellsTest, TiesGoToMissingThenTheRarerKinds) {
  EXPECT_EQ(coarsenCells(testing::cellsFrom({"?.", ".?"}), 2, 2, 2, 2).cells,
            testing::cellsFrom({"?"}));
  EXPECT_EQ(coarsenCells(testing::cellsFrom({"rg"}), 1, 2, 1, 2).cells, testing::cellsFrom({"r"}));
  EXPECT_EQ(coarsenCells(testing::cellsFrom({"g."}), 1, 2, 1, 2).cells, testing::cellsFrom({"g"}));
}

TEST(CoarsenCellsTest, BlocksOfOneAreTheCellsAndMissingCellsAreStates) {
  const auto cells = testing::cellsFrom({"?g", "px"});
  EXPECT_EQ(coarsenCells(cells, 2, 2, 1, 1).cells, cells);
  EXPECT_EQ(coarsenCells(testing::cellsFrom({"?"}), 2, 2, 0, 0).cells,
            testing::cellsFrom({"?.", ".."}));
}

}  // namespace
}  // namespace qelta
