// Equal cells merge along rows and then downwards, and each kind's rectangles come in order.
#include "plot/cell_runs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plot/plot_fixture.h"
#include "support/case_names.h"

namespace qelta {
namespace {

// Picks the missing cells' rectangles out of the merged result. The width is read from the first
// row, so there must be at least one row and all rows must be equally long. The result is
// dereferenced unchecked, so the grid must stay within the default limit.
std::vector<CellRect> missingRects(const std::vector<std::string>& rows) {
  const auto width = static_cast<std::uint32_t>(rows.front().size());
  const auto height = static_cast<std::uint32_t>(rows.size());
  return (*mergeCellRuns(testing::cellsFrom(rows), height,
                         width))[static_cast<std::size_t>(CellKind::Missing)];
}

struct RunCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<CellRect> expected;  // left, top, width, height
};

// gtest finds this through argument-dependent lookup and shows the case's name instead of its raw
// bytes.
void PrintTo(const RunCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class MergeCellRunsTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(MergeCellRunsTest, GivesTheRectangles) {
  EXPECT_EQ(missingRects(GetParam().rows), GetParam().expected);
}

// In TwoBlocksSideBySide the left run is two wide in rows 0 and 1 but one wide in row 2, so it
// closes as 2 by 2 and a new rectangle starts at row 2, while column 3 runs through all three
// rows. The expected order is by top row, then by left edge.
INSTANTIATE_TEST_SUITE_P(
    Grids, MergeCellRunsTest,
    ::testing::Values(
        RunCase{"NoMissing", {"...", "..."}, {}},
        RunCase{"RowRun", {".??.", "...."}, {{1, 0, 2, 1}}},
        RunCase{"Block", {".??.", ".??.", ".??."}, {{1, 0, 2, 3}}},
        RunCase{"WiderBelowStartsAnew", {".?..", ".??."}, {{1, 0, 1, 1}, {1, 1, 2, 1}}},
        RunCase{"BrokenColumn", {"?", ".", "?"}, {{0, 0, 1, 1}, {0, 2, 1, 1}}},
        RunCase{"TwoBlocksSideBySide",
                {"??.?", "??.?", "?..?"},
                {{0, 0, 2, 2}, {3, 0, 1, 3}, {0, 2, 1, 1}}},
        RunCase{"WholeMatrix", {"???", "???"}, {{0, 0, 3, 2}}},
        RunCase{"OtherKindsSplitRuns", {"?g?p?x"}, {{0, 0, 1, 1}, {2, 0, 1, 1}, {4, 0, 1, 1}}}),
    testing::CaseName());

TEST(MergeCellRunsTest, KeepsEachKindApartAndDrawsNoStates) {
  const auto rects = *mergeCellRuns(testing::cellsFrom({"gp", "gx"}), 2, 2);
  EXPECT_TRUE(rects[static_cast<std::size_t>(CellKind::State)].empty());
  EXPECT_EQ(rects[static_cast<std::size_t>(CellKind::Gap)], (std::vector<CellRect>{{0, 0, 1, 2}}));
  EXPECT_EQ(rects[static_cast<std::size_t>(CellKind::Polymorphic)],
            (std::vector<CellRect>{{1, 0, 1, 1}}));
  EXPECT_EQ(rects[static_cast<std::size_t>(CellKind::OtherSymbol)],
            (std::vector<CellRect>{{1, 1, 1, 1}}));
}

// The checkerboard's 3 + 2 + 3 = 8 missing cells touch only at corners, so none merge: a limit of
// 7 gives no result, 8 is still allowed. The 7 states do not count towards it.
TEST(MergeCellRunsTest, StopsWhenTheRectanglesExceedTheLimit) {
  const auto cells = testing::cellsFrom({"?.?.?", ".?.?.", "?.?.?"});
  EXPECT_FALSE(mergeCellRuns(cells, 3, 5, 7));
  ASSERT_TRUE(mergeCellRuns(cells, 3, 5, 8));
  EXPECT_EQ((*mergeCellRuns(cells, 3, 5, 8))[static_cast<std::size_t>(CellKind::Missing)].size(),
            8u);
}

// Two cells are given for a 2 by 2 grid; the absent second row ends the run at height 1.
TEST(MergeCellRunsTest, CellsBeyondTheGivenOnesAreStates) {
  const auto rects = *mergeCellRuns(testing::cellsFrom({"??"}), 2, 2);
  EXPECT_EQ(rects[static_cast<std::size_t>(CellKind::Missing)],
            (std::vector<CellRect>{{0, 0, 2, 1}}));
}

}  // namespace
}  // namespace qelta
