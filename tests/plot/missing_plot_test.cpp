// The picture's SVG: its map, bars, legend and histograms as text, well-formed for any input.
#include "plot/missing_plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "plot/plot_fixture.h"
#include "plot/svg_text.h"
#include "plot/xml_check.h"
#include "support/case_names.h"

namespace qelta {
namespace {

// The text from the element that starts with `start` to the end of its group.
std::string groupOf(const std::string& svg, const std::string& start) {
  const auto from = svg.find(start);
  if (from == std::string::npos) return {};
  // Stops at the first closing tag, so this suits only groups with no group inside them. The 5
  // added below is the length of that tag with its line break, which the result keeps. An absent
  // or unclosed group gives an empty string, which fails any comparison with expected text.
  const auto to = svg.find("</g>\n", from);
  return to == std::string::npos ? std::string() : svg.substr(from, to + 5 - from);
}

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// The matrix most tests here share: it has every kind of cell except made missing, runs that merge
// across and down, and names with characters that XML must escape. Tests add a recoding, a
// randomisation or deleted taxa to their own copy.
PlotInput threeByFour() {
  PlotInput input = testing::plotOf({"Alpha", "B<eta>", "Gamma & co"}, {".??.", ".??g", "p?.x"});
  input.title = "Three taxa";
  return input;
}

TEST(MissingPlotTest, ThreeByFourMatrixIsWellFormedXml) {
  EXPECT_EQ(testing::xmlProblems(renderMissingPlot(threeByFour())), "");
}

TEST(MissingPlotTest, ThreeByFourMapMergesEqualCellsIntoRectangles) {
  const std::string svg = renderMissingPlot(threeByFour());
  // One path unit is one cell, scaled to 14 by 14. Closing a rectangle returns the pen to its
  // start, so the second move is relative to (1, 0): 0 across and 2 down gives the single missing
  // cell at column 1, row 2. States have no path of their own; the background rectangle shows
  // them.
  EXPECT_EQ(groupOf(svg, "<g class=\"map\""),
            "<g class=\"map\" transform=\"translate(96.2 140) scale(14 14)\" "
            "shape-rendering=\"crispEdges\">\n"
            "<rect width=\"4\" height=\"3\" fill=\"#F4F4F4\"/>\n"
            "<path class=\"missing\" fill=\"#000000\" d=\"M1 0h2v2h-2zm0 2h1v1h-1z\"/>\n"
            "<path class=\"gap\" fill=\"#CC79A7\" d=\"M3 1h1v1h-1z\"/>\n"
            "<path class=\"polymorphic\" fill=\"#E69F00\" d=\"M0 2h1v1h-1z\"/>\n"
            "<path class=\"other\" fill=\"#F0E442\" d=\"M3 2h1v1h-1z\"/>\n"
            "</g>\n");
}

TEST(MissingPlotTest, ThreeByFourLegendNamesEveryKindPresent) {
  const std::string svg = renderMissingPlot(threeByFour());
  // Each label starts 20 after its swatch and is reckoned at 6.6 per character, with 22 more
  // before the next swatch: "state" gives 40 + 5 * 6.6 + 22 = 95.
  EXPECT_EQ(groupOf(svg, "<g class=\"legend\""),
            "<g class=\"legend\" font-size=\"12\">\n"
            "<rect x=\"20\" y=\"68\" width=\"14\" height=\"14\" fill=\"#F4F4F4\" "
            "stroke=\"#1A1A1A\" stroke-width=\"0.5\"/>\n"
            "<text x=\"40\" y=\"79.5\">state</text>\n"
            "<rect x=\"95\" y=\"68\" width=\"14\" height=\"14\" fill=\"#000000\" "
            "stroke=\"#1A1A1A\" stroke-width=\"0.5\"/>\n"
            "<text x=\"115\" y=\"79.5\">missing (?)</text>\n"
            "<rect x=\"209.6\" y=\"68\" width=\"14\" height=\"14\" fill=\"#CC79A7\" "
            "stroke=\"#1A1A1A\" stroke-width=\"0.5\"/>\n"
            "<text x=\"229.6\" y=\"79.5\">gap (-)</text>\n"
            "<rect x=\"297.8\" y=\"68\" width=\"14\" height=\"14\" fill=\"#E69F00\" "
            "stroke=\"#1A1A1A\" stroke-width=\"0.5\"/>\n"
            "<text x=\"317.8\" y=\"79.5\">polymorphic or uncertain</text>\n"
            "<rect x=\"498.2\" y=\"68\" width=\"14\" height=\"14\" fill=\"#F0E442\" "
            "stroke=\"#1A1A1A\" stroke-width=\"0.5\"/>\n"
            "<text x=\"518.2\" y=\"79.5\">other symbol</text>\n"
            "</g>\n");
  // The last label, "other symbol", has 12 characters, so the picture must be at least 518.2 +
  // 79.2 = 597.4 wide or the text would be cut off.
  EXPECT_GE(layoutMissingPlot(threeByFour()).width, 518.2 + 12 * 6.6);
}

TEST(MissingPlotTest, ThreeByFourNamesAreEscapedInFileOrder) {
  const std::string svg = renderMissingPlot(threeByFour());
  // Names end 4 before the map's left edge at 96.2, and their baselines are 14 apart, the height
  // of a cell, so each name stays beside its row.
  EXPECT_EQ(groupOf(svg, "<g class=\"taxa\""),
            "<g class=\"taxa\" font-size=\"11\" text-anchor=\"end\">\n"
            "<text x=\"92.2\" y=\"150.85\">Alpha</text>\n"
            "<text x=\"92.2\" y=\"164.85\">B&lt;eta&gt;</text>\n"
            "<text x=\"92.2\" y=\"178.85\">Gamma &amp; co</text>\n"
            "</g>\n");
}

// Both outlines use thousandths along the bar and whole cells across it, and the transform scales
// them to the map, so a full taxon bar is 1000 * 0.1 = 100 long. Taxa 1 and 2 both have 500, so
// they share one step, two rows deep.
TEST(MissingPlotTest, ThreeByFourBarsShowTheMissingSharesInThousandths) {
  const std::string svg = renderMissingPlot(threeByFour());
  // Taxa: 2, 2 and 1 of 4 missing; characters: 0, 3, 2 and 0 of 3.
  EXPECT_EQ(groupOf(svg, "<g class=\"taxon-bars\""),
            "<g class=\"taxon-bars\" transform=\"translate(162.2 140) scale(0.1 14)\">\n"
            "<path fill=\"#6E6E6E\" d=\"M0 0H500V2H250V3H0z\"/>\n"
            "</g>\n");
  // Character 3 has 2 of 3 missing, 666.67 thousandths, rounded to 667. A full bar is 1000 * 0.06
  // = 60 high.
  EXPECT_EQ(groupOf(svg, "<g class=\"character-bars\""),
            "<g class=\"character-bars\" transform=\"translate(96.2 188) scale(14 0.06)\">\n"
            "<path fill=\"#6E6E6E\" d=\"M0 0H1V1000H2V667H3V0H4V0z\"/>\n"
            "</g>\n");
}

TEST(MissingPlotTest, IsSelfContained) {
  PlotInput input = threeByFour();
  // The recoded map and the histograms are drawn only when their input is present, so both are set
  // to bring those parts of the picture under the check as well.
  input.recodedCells = testing::cellsFrom({"r??.", ".??g", "p?rx"});
  input.randomisation = testing::randomisationOf(999);
  const std::string svg = renderMissingPlot(input);
  // Elements and attributes through which an SVG could load something from elsewhere, link to it
  // or run a script.
  for (const char* outside : {"<script", "href", "url(", "<image", "<style", "@import", "<a "})
    EXPECT_EQ(svg.find(outside), std::string::npos) << outside;
  EXPECT_EQ(occurrences(svg, "http"), 1u);  // the namespace name, never fetched
  EXPECT_EQ(occurrences(svg, "xmlns=\"http://www.w3.org/2000/svg\""), 1u);
}

TEST(MissingPlotTest, RecodedMapOnlyWhenTheRecodingChangedTheMatrix) {
  PlotInput input = threeByFour();
  EXPECT_EQ(renderMissingPlot(input).find("recoded-map"), std::string::npos);
  EXPECT_EQ(renderMissingPlot(input).find("made missing"), std::string::npos);
  // The two r cells, at column 0, row 0 and column 2, row 2, were states as read. They get a path
  // of their own in the second map, while the cells missing from the start keep theirs.
  input.recodedCells = testing::cellsFrom({"r??.", ".??g", "p?rx"});
  const std::string svg = renderMissingPlot(input);
  // The second map's top depends on what is drawn above it, so it is taken from the layout. The
  // cast to int below matches the SVG only while that top is a whole number.
  const PlotLayout layout = layoutMissingPlot(input);
  EXPECT_EQ(groupOf(svg, "<g class=\"recoded-map\""),
            "<g class=\"recoded-map\" transform=\"translate(96.2 " +
                std::to_string(static_cast<int>(layout.recodedMapTop)) +
                ") scale(14 14)\" shape-rendering=\"crispEdges\">\n"
                "<rect width=\"4\" height=\"3\" fill=\"#F4F4F4\"/>\n"
                "<path class=\"missing\" fill=\"#000000\" d=\"M1 0h2v2h-2zm0 2h1v1h-1z\"/>\n"
                "<path class=\"gap\" fill=\"#CC79A7\" d=\"M3 1h1v1h-1z\"/>\n"
                "<path class=\"polymorphic\" fill=\"#E69F00\" d=\"M0 2h1v1h-1z\"/>\n"
                "<path class=\"other\" fill=\"#F0E442\" d=\"M3 2h1v1h-1z\"/>\n"
                "<path class=\"made-missing\" fill=\"#0072B2\" d=\"M0 0h1v1h-1zm2 2h1v1h-1z\"/>\n"
                "</g>\n");
  EXPECT_NE(svg.find(">made missing by the recoding</text>"), std::string::npos);
  EXPECT_GT(layout.recodedMapTop, layout.mapTop + 3 * layout.cellHeight);
  EXPECT_EQ(testing::xmlProblems(svg), "");
}

// The count is given to all three indices. The expected lines agree with p = count / (replicates +
// 1): 37 / 1000 = 0.037, 2 / 2 = 1.000, and 1 / 10001, which needs five decimals to show as
// 0.00010.
struct HistogramCase {
  const char* name;
  std::uint32_t replicates;
  std::uint32_t count;
  std::string observedLine;
};

void PrintTo(const HistogramCase& testCase, std::ostream* out) {
  *out << testCase.name;
}

class HistogramTextTest : public ::testing::TestWithParam<HistogramCase> {};

TEST_P(HistogramTextTest, ObservedValueWithPValueAsTheReportWritesThem) {
  PlotInput input = threeByFour();
  input.randomisation = testing::randomisationOf(GetParam().replicates);
  for (auto& index : input.randomisation->indices) index.count = GetParam().count;
  const std::string svg = renderMissingPlot(input);
  EXPECT_EQ(occurrences(svg, "<g class=\"histogram\""), 3u);
  EXPECT_NE(svg.find(">Matrix concentration</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Taxon concentration</text>"), std::string::npos);
  EXPECT_NE(svg.find(">Character concentration</text>"), std::string::npos);
  // Only the first index matches these two lines: its observed sum is 80 over 4, or 20, and its
  // expected value 60 over 4, or 15. The others have 15 and 10 observed, 10 and 5 expected.
  EXPECT_NE(svg.find(">" + GetParam().observedLine + "</text>"), std::string::npos);
  EXPECT_NE(svg.find(">expected 15.0000 (dashed)</text>"), std::string::npos);
  EXPECT_EQ(occurrences(svg, "stroke-dasharray=\"5 3\""), 3u);
  EXPECT_EQ(occurrences(svg, ">random matrices</text>"), 3u);
  EXPECT_EQ(testing::xmlProblems(svg), "");
}

INSTANTIATE_TEST_SUITE_P(
    Replicates, HistogramTextTest,
    ::testing::Values(HistogramCase{"Default999", 999, 37, "observed 20.0000  (p = 0.037)"},
                      HistogramCase{"One", 1, 2, "observed 20.0000  (p = 1.000)"},
                      HistogramCase{"TenThousand", 10000, 1, "observed 20.0000  (p = 0.00010)"}),
    testing::CaseName());

// The area under a step outline of "M0 0" followed by H and V commands, in its own units.
double areaUnder(const std::string& path) {
  // Sums cross products of successive corners (the shoelace formula). H changes only x and V only
  // y, so the other coordinate carries over. The closing edge ends at the origin and adds nothing,
  // so z needs no step.
  double x = 0, y = 0, twiceArea = 0;
  for (std::size_t at = path.find_first_of("HV", 1); at != std::string::npos;
       at = path.find_first_of("HV", at + 1)) {
    const double value = std::stod(path.substr(at + 1));
    const double nextX = path[at] == 'H' ? value : x;
    const double nextY = path[at] == 'V' ? value : y;
    twiceArea += x * nextY - nextX * y;
    x = nextX, y = nextY;
  }
  // The sign depends on the direction of the outline: up 2, right 1 and down 2 sums to -4, which
  // gives an area of 2.
  return std::abs(twiceArea) / 2;
}

TEST(MissingPlotTest, HistogramBarsHoldEveryReplicate) {
  PlotInput input = threeByFour();
  input.randomisation = testing::randomisationOf(22);  // sums 55 to 65, each twice
  const std::string svg = renderMissingPlot(input);
  const auto histogram = svg.find("<g class=\"histogram\"");
  // The first path after the first histogram group is taken as its bars; the 4 skips the
  // attribute's name and opening quote.
  const auto path = svg.find(" d=\"", histogram);
  const std::string outline = svg.substr(path + 4, svg.find('"', path + 4) - path - 4);
  // One unit of width per bin and of height per replicate.
  EXPECT_DOUBLE_EQ(areaUnder(outline), 22.0);
}

// The first index spans the whole 64-bit range, where last minus first plus one wraps to 0. The
// second lies at the very top, where a step past the last sum wraps to small values. It also has
// two sums for three replicates. Rendering must return, not loop, and give well-formed text.
TEST(MissingPlotTest, HistogramOfExtremeSumsEnds) {
  PlotInput input = threeByFour();
  input.randomisation = testing::randomisationOf(3);
  auto& index = input.randomisation->indices[0];
  index.divisor = 1;
  index.replicateSums = {UINT64_MAX, UINT64_MAX - 1, 0};
  index.observedSum = UINT64_MAX;
  input.randomisation->indices[1].replicateSums = {UINT64_MAX - 2, UINT64_MAX};
  input.randomisation->indices[1].divisor = 1;
  input.randomisation->indices[1].observedSum = UINT64_MAX;
  EXPECT_EQ(testing::xmlProblems(renderMissingPlot(input)), "");
}

TEST(MissingPlotTest, DeletedTaxaAreMarkedByTheirNamesAndBarsWithTheirCount) {
  PlotInput input = threeByFour();
  EXPECT_EQ(renderMissingPlot(input).find("deleted"), std::string::npos);
  // One flag per taxon in file order, so this marks the second. Without flags, as checked above,
  // the picture does not mention deletion at all.
  input.deletedTaxa = {false, true, false};
  const std::string svg = renderMissingPlot(input);
  EXPECT_NE(groupOf(svg, "<g class=\"taxa\"").find(">\u00D7 B&lt;eta&gt;</text>"),
            std::string::npos)
      << svg;
  EXPECT_NE(svg.find(">\u00D7 deleted by safe taxonomic reduction: 1 of 3 taxa</text>"),
            std::string::npos);
  // Taxon 2 has 2 of 4 missing: its bar again, in the colour of deleted taxa.
  EXPECT_EQ(groupOf(svg, "<g class=\"deleted-taxon-bars\""),
            "<g class=\"deleted-taxon-bars\" transform=\"translate(" +
                formatCoordinate(layoutMissingPlot(input).mapLeft + 4 * 14 + 10) +
                " 140) scale(0.1 14)\">\n<path fill=\"#D55E00\" d=\"M0 1h500v1h-500z\"/>\n</g>\n");
  EXPECT_EQ(testing::xmlProblems(svg), "");
}

TEST(MissingPlotTest, AnObservedValueFarOffTheSimulatedRangeStaysOnThePanelEdge) {
  PlotInput input = threeByFour();
  input.randomisation = testing::randomisationOf(999);
  // Matrix concentration: sums 55 to 65 over 4, expected 15; observed 1000.
  input.randomisation->indices[0].observedSum = 4000;
  const std::string svg = renderMissingPlot(input);
  // Only the first index was moved, so exactly one panel carries the marker and the broken axis;
  // the other two still draw their observed values to scale. The value is still written out in
  // full, as 4000 / 4 = 1000.
  EXPECT_EQ(occurrences(svg, "class=\"off-scale\""), 1u);
  EXPECT_EQ(occurrences(svg, "class=\"axis-break\""), 1u);
  EXPECT_NE(svg.find(">observed 1000.0000</text>"), std::string::npos);
  EXPECT_NE(svg.find(">off the scale</text>"), std::string::npos);
  // The axis of that panel still spans the simulated values, not the observed one.
  EXPECT_EQ(svg.find(">1000</text>"), std::string::npos);
  // Plain words on the axes.
  EXPECT_NE(svg.find(">per &apos;?&apos;: other &apos;?&apos; in the same taxon</text>"), std::string::npos);
  EXPECT_NE(svg.find(">per &apos;?&apos;: other &apos;?&apos; in the same character</text>"), std::string::npos);
  EXPECT_NE(svg.find(">per &apos;?&apos;: other &apos;?&apos; in the same taxon or character</text>"),
            std::string::npos);
  EXPECT_EQ(testing::xmlProblems(svg), "");
}

TEST(MissingPlotTest, CharacterTicksEveryTenOrFifty) {
  // Draws one taxon of states and one of missing cells over m characters, so the map stays small
  // and only the number of characters varies.
  const auto ticksOf = [](std::uint32_t m) {
    PlotInput input = testing::plotOf({"A", "B"}, {std::string(m, '.'), std::string(m, '?')});
    return groupOf(renderMissingPlot(input), "<g class=\"ticks\"");
  };
  const std::string hundred = ticksOf(120);
  EXPECT_NE(hundred.find(">10</text>"), std::string::npos);
  EXPECT_NE(hundred.find(">120</text>"), std::string::npos);
  // Each tick is a stroke of v5, so this counts them: 120 characters with one every 10 give 12,
  // and 1000 with one every 50 give 20.
  EXPECT_EQ(occurrences(hundred, "v5"), 12u);
  const std::string thousand = ticksOf(1000);
  EXPECT_EQ(thousand.find(">10</text>"), std::string::npos);
  EXPECT_NE(thousand.find(">100</text>"), std::string::npos);
  EXPECT_EQ(occurrences(thousand, "v5"), 20u);
}

TEST(MissingPlotTest, ScatteredCellsBeyondTheBudgetAreDrawnInBlocks) {
  // 2,000 x 2,000 alternating cells: two million rectangles one by one, one in blocks of 3 x 2.
  PlotInput input;
  input.dataFileName = "checkerboard.txt";
  input.taxonCount = 2000;
  input.characterCount = 2000;
  input.taxonNames.assign(2000, "T");
  input.cellsAsRead.resize(std::size_t{2000} * 2000);
  // Cells lie row by row, so the quotient is the taxon and the remainder the character; an even
  // sum of the two is missing.
  for (std::size_t at = 0; at < input.cellsAsRead.size(); ++at)
    input.cellsAsRead[at] = (at / 2000 + at % 2000) % 2 == 0 ? CellKind::Missing : CellKind::State;
  const std::string svg = renderMissingPlot(input);
  EXPECT_LT(svg.size(), 1'000'000u);
  // A block of 3 characters by 2 taxa holds three missing cells and three states, and the tie goes
  // to missing. The narrower last column of blocks ties at two each, so all 667 by 1000 blocks
  // merge into one rectangle. A block is 1.44 wide, which makes the map 666.6667 * 1.44 = 960
  // wide.
  EXPECT_EQ(groupOf(svg, "<g class=\"map\""),
            "<g class=\"map\" transform=\"translate(84 140) scale(1.44 1)\" "
            "shape-rendering=\"crispEdges\">\n"
            "<rect width=\"666.6667\" height=\"1000\" fill=\"#F4F4F4\"/>\n"
            "<path class=\"missing\" fill=\"#000000\" d=\"M0 0h667v1000h-667z\"/>\n"
            "</g>\n");
  EXPECT_NE(svg.find(">Too many scattered cells to draw one by one: each square is a block of 3 "
                     "characters by 2 taxa, in the kind most of its cells have</text>"),
            std::string::npos);
  EXPECT_EQ(testing::xmlProblems(svg), "");
}

TEST(MissingPlotTest, InconsistentOrEmptyInputStillGivesWellFormedXml) {
  // Every list is shorter than the counts claim: 5 of 12 cells, 1 of 3 names, 1 recoded cell, and
  // histograms without a single replicate.
  PlotInput shortCells = threeByFour();
  shortCells.cellsAsRead.resize(5);
  shortCells.taxonNames.resize(1);
  shortCells.recodedCells = testing::cellsFrom({"r"});
  shortCells.randomisation = testing::randomisationOf(0);
  EXPECT_EQ(testing::xmlProblems(renderMissingPlot(shortCells)), "");
  EXPECT_EQ(testing::xmlProblems(renderMissingPlot(PlotInput{})), "");
  PlotInput hostileNames = threeByFour();
  // These are a control character XML forbids, a byte that never occurs in UTF-8, the end mark of
  // a CDATA section, a tag that would close the picture early and a reference to character 0. The
  // file name adds both kinds of quote.
  hostileNames.taxonNames = {std::string("\x01\xFF]]>", 5), "</svg>", "&#0;"};
  hostileNames.dataFileName = "<\"'>";
  EXPECT_EQ(testing::xmlProblems(renderMissingPlot(hostileNames)), "");
}

}  // namespace
}  // namespace qelta
