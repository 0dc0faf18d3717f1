// Pictures drawn by a real SVG renderer: the render succeeds and every colour of the legend
// shows in the map where the cells of its kind lie.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "plot/missing_plot.h"
#include "plot/plot_fixture.h"
#include "plot/svg_render.h"

namespace qelta {
namespace {

struct Box {
  std::uint32_t left, top, right, bottom;
};

Box mapBox(const PlotLayout& layout, double top, const PlotInput& input) {
  return {static_cast<std::uint32_t>(std::floor(layout.mapLeft)),
          static_cast<std::uint32_t>(std::floor(top)),
          static_cast<std::uint32_t>(
              std::ceil(layout.mapLeft + layout.cellWidth * input.characterCount)),
          static_cast<std::uint32_t>(std::ceil(top + layout.cellHeight * input.taxonCount))};
}

std::size_t pixelsOf(const testing::PngImage& image, CellKind kind, const Box& box) {
  return image.countColour(cellColour(kind), box.left, box.top, box.right, box.bottom);
}

TEST(PlotRenderTest, EveryLegendColourShowsInTheMaps) {
  PlotInput input = testing::plotOf({"Alpha", "Beta", "Gamma"}, {".??.", ".??g", "p?.x"});
  input.recodedCells = testing::cellsFrom({"r??.", ".??g", "p?rx"});
  input.randomisation = testing::randomisationOf(999);
  std::string error;
  const auto image = testing::renderSvg(renderMissingPlot(input), error);
  ASSERT_TRUE(image) << error;
  const PlotLayout layout = layoutMissingPlot(input);
  EXPECT_EQ(image->width, static_cast<std::uint32_t>(layout.width));
  EXPECT_EQ(image->height, static_cast<std::uint32_t>(layout.height));
  const Box map = mapBox(layout, layout.mapTop, input);
  const Box recoded = mapBox(layout, layout.recodedMapTop, input);
  const double cell = layout.cellWidth * layout.cellHeight;
  // Whole cells in solid colour: at least all but the edges of each cell's pixels.
  const auto cells = [&](double count) { return static_cast<std::size_t>(count * cell * 0.7); };
  EXPECT_GE(pixelsOf(*image, CellKind::State, map), cells(4));
  EXPECT_GE(pixelsOf(*image, CellKind::Missing, map), cells(5));
  EXPECT_GE(pixelsOf(*image, CellKind::Gap, map), cells(1));
  EXPECT_GE(pixelsOf(*image, CellKind::Polymorphic, map), cells(1));
  EXPECT_GE(pixelsOf(*image, CellKind::OtherSymbol, map), cells(1));
  EXPECT_EQ(pixelsOf(*image, CellKind::MadeMissing, map), 0u);
  EXPECT_GE(pixelsOf(*image, CellKind::MadeMissing, recoded), cells(2));
  EXPECT_GE(pixelsOf(*image, CellKind::State, recoded), cells(2));
  EXPECT_LE(pixelsOf(*image, CellKind::State, recoded), static_cast<std::size_t>(2 * cell) + 60);
}

TEST(PlotRenderTest, LargeMatrixRendersWithItsBlocksVisible) {
  // 200 taxa x 3,000 characters: cells a third of a pixel wide, a block of "?" in the corner.
  std::vector<std::string> rows(200, std::string(3000, '.'));
  for (std::size_t t = 0; t < 100; ++t) rows[t].replace(1500, 1500, 1500, '?');
  PlotInput input = testing::plotOf(std::vector<std::string>(200, "T"), rows);
  std::string error;
  const auto image = testing::renderSvg(renderMissingPlot(input), error);
  ASSERT_TRUE(image) << error;
  const PlotLayout layout = layoutMissingPlot(input);
  const Box map = mapBox(layout, layout.mapTop, input);
  const std::size_t area = (map.right - map.left) * (map.bottom - map.top);
  EXPECT_GT(pixelsOf(*image, CellKind::Missing, map), area / 5);
  EXPECT_GT(pixelsOf(*image, CellKind::State, map), area / 2);
}

}  // namespace
}  // namespace qelta
