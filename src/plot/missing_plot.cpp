// The maps are drawn in cell units: a group scaled by the cell size holds one background
// rectangle in the state colour and one path per other kind whose subpaths are the merged
// rectangles, written relative to each other in whole numbers. That keeps a matrix of ten
// million cells to a file of a few megabytes when its missing entries come in blocks. Bars and
// histograms are step outlines in the same manner: one path each, whatever n and m.
#include "plot/missing_plot.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numeric>

#include "plot/cell_blocks.h"
#include "plot/cell_runs.h"
#include "plot/svg_text.h"
#include "report/number_format.h"

namespace qelta {
namespace {

constexpr double kMargin = 20;
// Cells are sized to fill this width and the height below, within the limits that follow. Up to 68
// characters keep the largest cell of 14, as 960 / 14 is 68.6; beyond 960 / 0.05 = 19200
// characters the smallest width holds and the map grows wider than 960.
constexpr double kMapWidth = 960;
constexpr double kMapHeight = 1000;
constexpr double kMaxCell = 14;
constexpr double kMinCellWidth = 0.05;
// By the same rule the map grows taller than kMapHeight beyond 1000 / 0.2 = 5000 taxa.
constexpr double kMinCellHeight = 0.2;
constexpr double kTitleHeight = 48;
constexpr double kLegendHeight = 28;
constexpr double kTickSpace = 44;
constexpr double kTaxonBarGap = 10;
constexpr double kTaxonBarWidth = 100;
// The 40 beyond the bars leaves room for half of the "100%" label, which is centred on their far
// end, and for space after it.
constexpr double kTaxonBarSpace = kTaxonBarGap + kTaxonBarWidth + 40;
constexpr double kCharacterBarGap = 6;
constexpr double kCharacterBarHeight = 60;
// The 28 below the bars holds their caption, whose baseline drawBars sets 16 under them.
constexpr double kCharacterBarSpace = kCharacterBarGap + kCharacterBarHeight + 28;
constexpr double kRecodedHeading = 40;
constexpr double kPanelWidth = 260;
constexpr double kPanelHeight = 150;
constexpr double kPanelGap = 70;
constexpr double kPanelLeftSpace = 56;
constexpr double kPanelHeadingSpace = 68;
constexpr double kPanelFootSpace = 84;
constexpr int kBins = 30;
constexpr std::string_view kInk = "#1A1A1A";
constexpr std::string_view kBarColour = "#6E6E6E";
constexpr std::string_view kHistogramColour = "#8FB9D6";
// The bars of deleted taxa, in the vermillion of the same palette as the cells.
constexpr std::string_view kDeletedColour = "#D55E00";
constexpr std::string_view kDeletedMark = "\u00D7 ";

// The two overloads part lengths from counts. A std::uint32_t converts equally well to both and
// would be ambiguous, so callers widen it to std::uint64_t first.
std::string num(double value) {
  return formatCoordinate(value);
}
std::string num(std::uint64_t value) {
  return formatInteger(value);
}

// A path command letter and its whole-number argument, appended without temporaries: the
// paths of a large map hold millions of them.
void put(std::string& out, char command, std::int64_t value) {
  // A letter, a sign and the 19 digits of the longest 64-bit number take 21 characters, so the
  // conversion cannot run out of room.
  char buffer[24];
  buffer[0] = command;
  const auto result = std::to_chars(buffer + 1, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

// Takes off leading spaces; a text of nothing but spaces becomes empty.
std::string trimmed(std::string text) {
  const auto first = text.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : text.substr(first);
}

// A value that is not a number gives `low`, because the comparison with it fails.
double clampTo(double value, double low, double high) {
  return std::min(high, std::max(low, value));
}

// Four fifths of the row height within fixed limits: a row of 14 gives 11.2, held to 11, and a row
// of 0.2 gives 0.16, raised to 0.5. computeLayout and drawTaxonNames both take the size from here,
// so the room reserved fits the names drawn.
double nameFontSize(double cellHeight) {
  return clampTo(cellHeight * 0.8, 0.5, 11);
}

// The list may be empty or shorter than the taxa; a taxon beyond its end counts as kept.
bool isDeleted(const PlotInput& input, std::uint32_t taxon) {
  return taxon < input.deletedTaxa.size() && input.deletedTaxa[taxon];
}

std::uint32_t deletedCount(const PlotInput& input) {
  return static_cast<std::uint32_t>(
      std::count(input.deletedTaxa.begin(), input.deletedTaxa.end(), true));
}

// The note that tells what the marks beside the names mean; empty when nothing is deleted.
std::string deletionNote(const PlotInput& input) {
  const std::uint32_t deleted = deletedCount(input);
  if (deleted == 0) return {};
  return std::string(kDeletedMark) +
         "deleted by safe taxonomic reduction: " + formatInteger(deleted) + " of " +
         formatInteger(input.taxonCount) + " taxa";
}

std::size_t longestName(const PlotInput& input) {
  std::size_t longest = 0;
  for (const auto& name : input.taxonNames) longest = std::max(longest, name.size());
  // The 2 stands for the mark and the space drawTaxonNames puts before a deleted name. Lengths are
  // in bytes, so a name with letters outside ASCII is given more room than its characters need.
  return longest + (deletedCount(input) > 0 ? 2 : 0);
}

bool hasRecodedMap(const PlotInput& input) {
  return !input.recodedCells.empty();
}

double mapBlockHeight(const PlotLayout& layout, const PlotInput& input) {
  return layout.cellHeight * input.taxonCount;
}

// The legend names the kinds the maps show, and only those: a colour in the legend is a colour
// the reader will find in a map.
std::vector<CellKind> legendKinds(const PlotInput& input) {
  // Both maps are scanned. An empty list is a map that is not there and adds nothing, while cells
  // beyond the end of a shorter list count as states, just as mergeCellRuns and coarsenCells take
  // them.
  std::array<bool, kCellKindCount> present{};
  const std::size_t cellCount = std::size_t{input.taxonCount} * input.characterCount;
  for (const auto* cells : {&input.cellsAsRead, &input.recodedCells}) {
    if (cells->empty()) continue;
    for (std::size_t at = 0; at < cellCount; ++at)
      present[static_cast<std::size_t>(at < cells->size() ? (*cells)[at] : CellKind::State)] = true;
  }
  std::vector<CellKind> kinds;
  for (const CellKind kind : {CellKind::State, CellKind::Missing, CellKind::Gap,
                              CellKind::Polymorphic, CellKind::OtherSymbol, CellKind::MadeMissing})
    if (present[static_cast<std::size_t>(kind)]) kinds.push_back(kind);
  return kinds;
}

// The 20 covers the square of 14 and a gap of 6, 6.6 is the estimated width of a character, and 22
// parts the entry from the next: "gap (-)" with 7 characters takes 20 + 46.2 + 22 = 88.2.
// computeLayout adds up the same widths by which drawLegend moves on, so the legend fits the
// picture.
double legendEntryWidth(CellKind kind) {
  return 20 + static_cast<double>(cellLabel(kind).size()) * 6.6 + 22;
}

// The geometry of the whole picture from n, m and the parts present.
PlotLayout computeLayout(const PlotInput& input) {
  PlotLayout layout;
  // Raised to at least 1 because the cell size is divided by it; the map itself is still measured
  // with the true counts, so an empty matrix has a map of size 0.
  const double n = std::max<std::uint32_t>(input.taxonCount, 1);
  const double m = std::max<std::uint32_t>(input.characterCount, 1);
  // 100 characters give cells 9.6 wide; 50 would give 19.2 and are held to 14. Width and height
  // are chosen apart, so cells need not be square.
  layout.cellWidth = clampTo(kMapWidth / m, kMinCellWidth, kMaxCell);
  layout.cellHeight = clampTo(kMapHeight / n, kMinCellHeight, kMaxCell);
  const double font = nameFontSize(layout.cellHeight);
  // An estimate of 0.62 of the font size per byte plus 8 of space: 20 bytes at size 11 give 136.4
  // + 8 = 144.4. The limits keep the column between 64 and 320.
  const double namesWidth =
      clampTo(static_cast<double>(longestName(input)) * font * 0.62 + 8, 64, 320);
  layout.mapLeft = kMargin + namesWidth;
  layout.mapTop = kMargin + kTitleHeight + kLegendHeight + kTickSpace;
  const double mapWidth = layout.cellWidth * input.characterCount;
  // `bottom` moves down the page part by part, and the parts below start from it; a new part has
  // to be added in the order in which it is to appear.
  double bottom = layout.mapTop + mapBlockHeight(layout, input) + kCharacterBarSpace;
  if (hasRecodedMap(input)) {
    layout.recodedMapTop = bottom + kRecodedHeading + kTickSpace;
    // The recoded map has no character bars of its own, so no space for them is added here.
    bottom = layout.recodedMapTop + mapBlockHeight(layout, input);
  }
  double width = layout.mapLeft + mapWidth + kTaxonBarSpace + kMargin;
  if (input.randomisation) {
    layout.histogramsTop = bottom + 30;
    bottom = layout.histogramsTop + kPanelHeadingSpace + kPanelHeight + kPanelFootSpace;
    // Three panels with their left space and the two gaps between them need 20 + 3 * 316 + 140 +
    // 20 = 1128, the pitch that drawRandomisation uses.
    width =
        std::max(width, kMargin + 3 * (kPanelLeftSpace + kPanelWidth) + 2 * kPanelGap + kMargin);
  }
  double legendWidth = 0;
  for (const CellKind kind : legendKinds(input)) legendWidth += legendEntryWidth(kind);
  legendWidth += static_cast<double>(deletionNote(input).size()) * 6.6;
  // The 19 is the length of "Missing entries in ", which drawTitle puts before the file name. The
  // factors are estimated character widths for the two font sizes used there, 18 and 13.
  const double titleWidth = std::max(static_cast<double>(input.dataFileName.size() + 19) * 10.5,
                                     static_cast<double>(input.title.size()) * 7.2);
  width = std::max({width, 2 * kMargin + legendWidth, 2 * kMargin + titleWidth});
  // Rounded up to whole units, so that the page does not cut off a fraction of its content.
  layout.width = std::ceil(std::max(width, 480.0));
  layout.height = std::ceil(bottom + kMargin);
  return layout;
}

// Collects the picture as one growing string, in the order of the calls; as SVG paints in document
// order, what is added later lies on top. Only the content given to text() is escaped. Attributes
// and everything given to raw() go in as they are, so a caller that puts outside text there must
// escape it first.
class Svg {
 public:
  void raw(std::string_view text) { out_ += text; }
  void text(double x, double y, std::string_view content, std::string_view attributes = {}) {
    out_ += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\"";
    if (!attributes.empty()) out_ += ' ', out_ += attributes;
    out_ += '>';
    out_ += escapeXml(content);
    out_ += "</text>\n";
  }
  void line(double x1, double y1, double x2, double y2, std::string_view attributes) {
    out_ += "<line x1=\"" + num(x1) + "\" y1=\"" + num(y1) + "\" x2=\"" + num(x2) + "\" y2=\"" +
            num(y2) + "\" " + std::string(attributes) + "/>\n";
  }
  void rect(double x, double y, double width, double height, std::string_view fill) {
    out_ += "<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"" + num(width) +
            "\" height=\"" + num(height) + "\" fill=\"" + std::string(fill) + "\"/>\n";
  }
  // Direct access for the long paths, which put() appends to in place, and for renderMissingPlot,
  // which takes the finished string out.
  std::string& buffer() { return out_; }

 private:
  std::string out_;
};

// Class names for the paths, so that a user can restyle a kind in an editor.
std::string_view cellClass(CellKind kind) {
  // The names must stand in the order of CellKind's values, since the kind itself is the index.
  constexpr std::array<std::string_view, kCellKindCount> kNames{
      "state", "missing", "gap", "polymorphic", "other", "made-missing"};
  return kNames[static_cast<std::size_t>(kind)];
}

void drawTitle(Svg& svg, const PlotInput& input) {
  svg.text(kMargin, kMargin + 18, "Missing entries in " + input.dataFileName,
           "font-size=\"18\" font-weight=\"bold\"");
  // Both baselines, 18 and 38 below the margin, lie within kTitleHeight, so the legend keeps its
  // place whether or not there is a title.
  if (!input.title.empty()) svg.text(kMargin, kMargin + 38, input.title, "font-size=\"13\"");
}

void drawLegend(Svg& svg, const PlotInput& input) {
  const double y = kMargin + kTitleHeight;
  double x = kMargin;
  svg.raw("<g class=\"legend\" font-size=\"12\">\n");
  // Takes the kinds and widths from the functions computeLayout uses; a change to the spacing made
  // here alone would let the legend run past the page.
  for (const CellKind kind : legendKinds(input)) {
    svg.raw("<rect x=\"" + num(x) + "\" y=\"" + num(y) + "\" width=\"14\" height=\"14\" fill=\"" +
            std::string(cellColour(kind)) + "\" stroke=\"" + std::string(kInk) +
            "\" stroke-width=\"0.5\"/>\n");
    svg.text(x + 20, y + 11.5, cellLabel(kind));
    x += legendEntryWidth(kind);
  }
  if (const std::string note = deletionNote(input); !note.empty()) {
    svg.text(x, y + 11.5, note, "class=\"deletions\" font-style=\"italic\"");
  }
  svg.raw("</g>\n");
}

// Tick marks every 10 or 50 characters; labels on as many of them as have room.
void drawCharacterTicks(Svg& svg, const PlotInput& input, const PlotLayout& layout, double top) {
  const std::uint32_t m = input.characterCount;
  // Up to 200 characters a tick stands at every tenth, beyond that at every fiftieth.
  const std::uint32_t step = m <= 200 ? 10 : 50;
  std::uint32_t labelEvery = 1;
  for (const std::uint32_t every : {1u, 2u, 5u, 10u, 20u, 50u, 100u, 200u, 500u, 1000u, 2000u}) {
    labelEvery = every;
    // Takes the first multiple that puts labels at least 40 apart. With 2000 characters the cells
    // are 0.48 wide and ticks every 50 lie 24 apart, so every second one is labelled: 100, 200 and
    // so on. When no multiple is wide enough, the last one, 2000, stays.
    if (every * step * layout.cellWidth >= 40) break;
  }
  const double tickBottom = top - 2;
  svg.raw("<g class=\"ticks\" font-size=\"10\" text-anchor=\"middle\">\n");
  svg.text(layout.mapLeft - 6, tickBottom - 8, "character", "text-anchor=\"end\"");
  const auto at = [&](std::uint32_t character) {
    // Characters are counted from 1 here, and the mark stands at the middle of the column:
    // character 1 lies half a cell from the map's left edge.
    return layout.mapLeft + (character - 0.5) * layout.cellWidth;
  };
  if (m >= 1) svg.text(at(1), tickBottom - 8, "1");
  // With fewer characters than one step there is no tick, so the last character is labelled
  // instead: 7 characters show "1" and "7".
  if (m > 1 && m < step) svg.text(at(m), tickBottom - 8, num(std::uint64_t{m}));
  std::string marks;
  for (std::uint32_t c = step; c <= m; c += step) {
    // The marks are gathered into one path and written after the loop, while the labels go
    // straight into the picture. Each mark runs 5 down and ends 2 above the map.
    marks += 'M';
    marks += num(at(c));
    marks += ' ';
    marks += num(tickBottom - 5);
    marks += "v5";
    if ((c / step) % labelEvery == 0) svg.text(at(c), tickBottom - 8, num(std::uint64_t{c}));
  }
  if (!marks.empty())
    svg.raw("<path d=\"" + marks + "\" stroke=\"" + std::string(kInk) +
            "\" stroke-width=\"1\"/>\n");
  svg.raw("</g>\n");
}

void drawTaxonNames(Svg& svg, const PlotInput& input, const PlotLayout& layout, double top) {
  const double font = nameFontSize(layout.cellHeight);
  svg.raw("<g class=\"taxa\" font-size=\"" + num(font) + "\" text-anchor=\"end\">\n");
  for (std::uint32_t taxon = 0; taxon < input.taxonCount; ++taxon) {
    // A taxon without a name in the list gets an empty label, so the rows after it keep their
    // places.
    std::string name = taxon < input.taxonNames.size() ? input.taxonNames[taxon] : std::string();
    const bool deleted = isDeleted(input, taxon);
    if (deleted) name = std::string(kDeletedMark) + name;
    // The baseline is set about a third of the font size below the middle of the row, which
    // centres the letters on it.
    svg.text(layout.mapLeft - 4, top + (taxon + 0.5) * layout.cellHeight + font * 0.35, name,
             deleted ? "font-style=\"italic\"" : "");
  }
  svg.raw("</g>\n");
}

// Whole cells as long as the map needs at most this many rectangles (a few megabytes).
constexpr std::size_t kMostRects = 400000;

// The cells of one map, or blocks of them when the cells take too many rectangles; returns the
// block size used (1 x 1 for the cells themselves).
CellBlocks drawCells(Svg& svg, const PlotInput& input, const PlotLayout& layout, double top,
                     const std::vector<CellKind>& cells, std::string_view name) {
  const std::uint32_t n = input.taxonCount;
  const std::uint32_t m = input.characterCount;
  CellBlocks blocks;
  // Until coarsening is needed the result describes the cells themselves: the block size keeps its
  // default of 1 x 1, and the scale and background below work the same way for both cases.
  blocks.rows = n;
  blocks.columns = m;
  auto rects = mergeCellRuns(cells, n, m, kMostRects);
  if (!rects) {
    // Blocks of about a pixel first, then larger until the rectangles fit.
    auto blockColumns = static_cast<std::uint32_t>(std::ceil(1 / layout.cellWidth));
    // One unit divided by the cell size, rounded up: cells 0.2 high give blocks of 5 taxa and
    // cells 0.05 wide blocks of 20 characters. Cells of one unit or more give 1.
    auto blockRows = static_cast<std::uint32_t>(std::ceil(1 / layout.cellHeight));
    for (;;) {
      // Doubling may overshoot the matrix, so the size is brought back to it. The upper limit is
      // at least 1 because std::clamp needs its limits in order.
      blockColumns = std::clamp<std::uint32_t>(blockColumns, 1, std::max<std::uint32_t>(m, 1));
      blockRows = std::clamp<std::uint32_t>(blockRows, 1, std::max<std::uint32_t>(n, 1));
      blocks = coarsenCells(cells, n, m, blockRows, blockColumns);
      rects = mergeCellRuns(blocks.cells, blocks.rows, blocks.columns, kMostRects);
      if (rects) break;
      // Growth ends at the latest with one block over the whole matrix, which needs at most one
      // rectangle.
      const bool columnsCanGrow = blockColumns < m;
      const bool rowsCanGrow = blockRows < n;
      if (!columnsCanGrow && !rowsCanGrow) {
        rects = CellRects{};
        break;
      }
      // Doubles the side that is shorter on the page, columns first on a tie, so that blocks stay
      // roughly square. Blocks of 20 characters by 5 taxa, one unit each way with cells of 0.05 by
      // 0.2, go to 40 by 5 and then to 40 by 10.
      if (columnsCanGrow &&
          (!rowsCanGrow || blockColumns * layout.cellWidth <= blockRows * layout.cellHeight))
        blockColumns *= 2;
      else
        blockRows *= 2;
    }
  }
  std::string& out = svg.buffer();
  // Inside this group one unit is one cell or block, so the paths can be written in whole numbers;
  // the scale brings them to their size on the page.
  out += "<g class=\"" + std::string(name) + "\" transform=\"translate(" + num(layout.mapLeft) +
         " " + num(top) + ") scale(" + formatCoordinate(layout.cellWidth * blocks.blockColumns, 4) +
         " " + formatCoordinate(layout.cellHeight * blocks.blockRows, 4) +
         ")\" shape-rendering=\"crispEdges\">\n";
  // The background covers the cells themselves, so its size in blocks may be a fraction: 10
  // characters in blocks of 4 are 2.5 wide.
  out += "<rect width=\"" + formatCoordinate(static_cast<double>(m) / blocks.blockColumns, 4) +
         "\" height=\"" + formatCoordinate(static_cast<double>(n) / blocks.blockRows, 4) +
         "\" fill=\"" + std::string(cellColour(CellKind::State)) + "\"/>\n";
  for (std::size_t kind = 0; kind < kCellKindCount; ++kind) {
    const auto& list = (*rects)[kind];
    // The list for State is empty, as mergeCellRuns leaves that kind out: the background shows it.
    if (list.empty()) continue;
    out += "<path class=\"" + std::string(cellClass(static_cast<CellKind>(kind))) + "\" fill=\"" +
           std::string(cellColour(static_cast<CellKind>(kind))) + "\" d=\"";
    // The corner where the last rectangle started. Closing a subpath with 'z' returns the pen
    // there, so the next 'm' is measured from it and not from the last point drawn. Rectangles at
    // (2, 0) of 3 x 1 and at (10, 1) of 1 x 2 give "M2 0h3v1h-3zm8 1h1v2h-1z".
    std::int64_t x = 0;
    std::int64_t y = 0;
    bool first = true;
    // The order by top row and then by left column keeps the steps between rectangles small, and
    // so the numbers short.
    for (const CellRect& r : list) {
      const auto left = static_cast<std::int64_t>(r.left);
      const auto rectTop = static_cast<std::int64_t>(r.top);
      put(out, first ? 'M' : 'm', first ? left : left - x);
      put(out, ' ', first ? rectTop : rectTop - y);
      first = false;
      x = left;
      y = rectTop;
      put(out, 'h', r.width);
      put(out, 'v', r.height);
      put(out, 'h', -static_cast<std::int64_t>(r.width));
      out += 'z';
    }
    out += "\"/>\n";
  }
  out += "</g>\n";
  return blocks;
}

// The missing share of each row or column in thousandths, for the step outlines of the bars.
std::vector<std::uint32_t> missingShares(const PlotInput& input, bool perTaxon) {
  const std::uint32_t n = input.taxonCount;
  const std::uint32_t m = input.characterCount;
  std::vector<std::uint64_t> counts(perTaxon ? n : m, 0);
  // The smaller of the two counts keeps the index within both the list and the tallies. Without
  // characters it is 0, so the division by `m` below is not reached.
  const std::size_t cellCount = std::min(input.cellsAsRead.size(), std::size_t{n} * m);
  for (std::size_t at = 0; at < cellCount; ++at) {
    // Counts the missing entries of the matrix as read; gaps and entries made missing by the
    // recoding do not add to the bars.
    if (input.cellsAsRead[at] != CellKind::Missing) continue;
    ++counts[perTaxon ? at / m : at % m];
  }
  const std::uint64_t whole = perTaxon ? m : n;
  std::vector<std::uint32_t> shares(counts.size());
  // Rounds to the nearest thousandth in whole numbers: 1 missing of 3 gives (2000 + 3) / 6 = 333,
  // and 2 of 3 give 4003 / 6 = 667. A row or column without cells has share 0.
  for (std::size_t k = 0; k < counts.size(); ++k)
    shares[k] =
        whole == 0 ? 0 : static_cast<std::uint32_t>((counts[k] * 2000 + whole) / (2 * whole));
  return shares;
}

// One outline over all bars: along the bars' ends, then back along the axis; a run of equal
// bars costs one pair of commands.
std::string stepOutline(const std::vector<std::uint32_t>& values, bool horizontalBars) {
  const char across = horizontalBars ? 'H' : 'V';
  const char along = horizontalBars ? 'V' : 'H';
  // The values 0, 5, 5, 2 as upright bars give "M0 0H1V5H3V2H4V0z": the leading 0 and the repeated
  // 5 write nothing, and the last two moves go to the end of the axis and back down to it.
  std::string d = "M0 0";
  std::uint32_t previous = 0;
  for (std::size_t k = 0; k < values.size(); ++k) {
    if (values[k] == previous) continue;
    // A change at the first bar needs no move along the axis, as the pen already stands at 0.
    if (k > 0) put(d, along, static_cast<std::int64_t>(k));
    put(d, across, values[k]);
    previous = values[k];
  }
  put(d, along, static_cast<std::int64_t>(values.size()));
  put(d, across, 0);
  d += 'z';
  return d;
}

void drawBars(Svg& svg, const PlotInput& input, const PlotLayout& layout) {
  const double mapRight = layout.mapLeft + layout.cellWidth * input.characterCount;
  const double mapBottom = layout.mapTop + layout.cellHeight * input.taxonCount;
  const double barLeft = mapRight + kTaxonBarGap;
  const double barTop = mapBottom + kCharacterBarGap;
  const std::string ink(kInk);
  std::string& out = svg.buffer();
  // In this group a unit across is a thousandth of the missing share and a unit down is one taxon,
  // so a full share of 1000 reaches kTaxonBarWidth and the bars stay level with the rows of the
  // map.
  out += "<g class=\"taxon-bars\" transform=\"translate(" + num(barLeft) + " " +
         num(layout.mapTop) + ") scale(" + formatCoordinate(kTaxonBarWidth / 1000, 4) + " " +
         formatCoordinate(layout.cellHeight, 4) + ")\">\n<path fill=\"" + std::string(kBarColour) +
         "\" d=\"" + stepOutline(missingShares(input, true), true) + "\"/>\n</g>\n";
  // The bars of deleted taxa drawn again in a colour of their own.
  if (deletedCount(input) > 0) {
    const std::vector<std::uint32_t> shares = missingShares(input, true);
    out += "<g class=\"deleted-taxon-bars\" transform=\"translate(" + num(barLeft) + " " +
           num(layout.mapTop) + ") scale(" + formatCoordinate(kTaxonBarWidth / 1000, 4) + " " +
           formatCoordinate(layout.cellHeight, 4) + ")\">\n<path fill=\"" +
           std::string(kDeletedColour) + "\" d=\"";
    // Drawn after the grey outline so as to cover it. Each deleted taxon is a rectangle of its
    // own, one row high: taxon index 3 with a share of 250 gives "M0 3h250v1h-250z".
    for (std::uint32_t taxon = 0; taxon < input.taxonCount; ++taxon) {
      if (!isDeleted(input, taxon)) continue;
      // A taxon with no missing entry still shows a sliver, so that every deleted one is seen.
      const std::uint32_t share = std::max<std::uint32_t>(shares[taxon], 20);
      put(out, 'M', 0);
      put(out, ' ', taxon);
      put(out, 'h', share);
      put(out, 'v', 1);
      put(out, 'h', -static_cast<std::int64_t>(share));
      out += 'z';
    }
    out += "\"/>\n</g>\n";
  }
  // Here a unit across is one character and a unit down a thousandth of the share. SVG's y axis
  // points down, so the bars hang from the lower side of the map.
  out += "<g class=\"character-bars\" transform=\"translate(" + num(layout.mapLeft) + " " +
         num(barTop) + ") scale(" + formatCoordinate(layout.cellWidth, 4) + " " +
         formatCoordinate(kCharacterBarHeight / 1000, 4) + ")\">\n<path fill=\"" +
         std::string(kBarColour) + "\" d=\"" + stepOutline(missingShares(input, false), false) +
         "\"/>\n</g>\n";
  svg.raw("<g class=\"bar-axes\" font-size=\"10\">\n");
  const std::string axis = "stroke=\"" + ink + "\" stroke-width=\"0.75\"";
  // The axes are drawn outside the scaled groups, in page units; inside them the line widths would
  // be stretched along with the bars.
  svg.line(barLeft, layout.mapTop, barLeft, mapBottom, axis);
  svg.line(barLeft + kTaxonBarWidth, layout.mapTop, barLeft + kTaxonBarWidth, mapBottom,
           axis + " stroke-dasharray=\"2 2\"");
  // The labels stand in the space that kTickSpace leaves above the map, level with the character
  // ticks.
  svg.text(barLeft, layout.mapTop - 34, "missing share", "");
  svg.text(barLeft, layout.mapTop - 22, "per taxon: 0", "");
  svg.text(barLeft + kTaxonBarWidth, layout.mapTop - 22, "100%", "text-anchor=\"middle\"");
  svg.line(layout.mapLeft, barTop, mapRight, barTop, axis);
  svg.line(layout.mapLeft, barTop + kCharacterBarHeight, mapRight, barTop + kCharacterBarHeight,
           axis + " stroke-dasharray=\"2 2\"");
  svg.text(layout.mapLeft - 6, barTop + 8, "0", "text-anchor=\"end\"");
  svg.text(layout.mapLeft - 6, barTop + kCharacterBarHeight, "100%", "text-anchor=\"end\"");
  svg.text(layout.mapLeft, barTop + kCharacterBarHeight + 16, "missing share per character", "");
  svg.raw("</g>\n");
}

void drawMap(Svg& svg, const PlotInput& input, const PlotLayout& layout, double top,
             const std::vector<CellKind>& cells, std::string_view name) {
  drawCharacterTicks(svg, input, layout, top);
  drawTaxonNames(svg, input, layout, top);
  // Drawn before the note below, which needs the block size that drawCells settled on.
  const CellBlocks blocks = drawCells(svg, input, layout, top, cells, name);
  if (blocks.blockRows > 1 || blocks.blockColumns > 1) {
    const auto count = [](std::uint32_t value, const char* one, const char* many) {
      return formatInteger(value) + " " + (value == 1 ? one : many);
    };
    // The note stands 30 above the map, clear of the tick labels, whose baseline is 10 above it.
    svg.text(layout.mapLeft, top - 30,
             "Too many scattered cells to draw one by one: each square is a block of " +
                 count(blocks.blockColumns, "character", "characters") + " by " +
                 count(blocks.blockRows, "taxon", "taxa") + ", in the kind most of its cells have",
             "font-size=\"10\"");
  }
}

// A tick step of 1, 2 or 5 times a power of ten giving about four ticks over `range`.
double niceStep(double range) {
  // The range must be above 0 for the logarithm. A range of 7 gives 1.75, and the first step not
  // below it is 2. A range of 0.3 gives 0.075 with the power 0.01; 0.01, 0.02 and 0.05 are too
  // small, so the step is 0.1.
  const double raw = range / 4;
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double factor : {1.0, 2.0, 5.0})
    if (factor * power >= raw) return factor * power;
  return 10 * power;
}

// A zero denominator gives 0 instead of an infinity, which would spoil the coordinates worked out
// from it.
double ratio(std::uint64_t numerator, std::uint64_t denominator) {
  return denominator == 0 ? 0.0 : static_cast<double>(numerator) / static_cast<double>(denominator);
}

// p moves in steps of 1 / (replicates + 1), so the decimals grow with the length of the written
// number of replicates, from 3 upwards.
int pDecimals(std::uint32_t replicates) {
  return std::max(3, static_cast<int>(formatInteger(replicates).size()));
}

struct IndexText {
  std::string_view heading;
  std::string_view axis;
};

// drawRandomisation pairs these with the indices of the summary by position, so the order here
// must be theirs.
constexpr std::array<IndexText, 3> kIndexTexts{{
    {"Matrix concentration", "per '?': other '?' in the same taxon or character"},
    {"Taxon concentration", "per '?': other '?' in the same taxon"},
    {"Character concentration", "per '?': other '?' in the same character"},
}};

// The bins of a histogram: `counts[k]` replicates lie in [low + k width, low + (k + 1) width).
struct Bins {
  double low = 0;
  double width = 1;
  std::vector<std::uint32_t> counts;
  // Derived from the bins themselves, so the axis ends exactly at the edge of the last one.
  double high() const { return low + width * static_cast<double>(counts.size()); }
};

// The sums of an index take few values on a lattice (a taxon's share is x(x - 1), always even),
// so when the replicates' sums hold at most kMostLatticeBins lattice points each point gets a
// bin of its own, centred on it; otherwise kBins bins of equal width span the values. Either way
// the range also holds the observed and the expected value.
Bins binReplicates(const IndexSummary& index, double observed, double expected) {
  constexpr std::uint64_t kMostLatticeBins = 80;
  const auto& sums = index.replicateSums;
  // The range starts from the two values to be marked and is widened by the replicates, so both
  // marks fall inside the panel.
  double low = std::min(observed, expected);
  double high = std::max(observed, expected);
  for (const std::uint64_t sum : sums) {
    low = std::min(low, ratio(sum, index.divisor));
    high = std::max(high, ratio(sum, index.divisor));
  }
  Bins bins;
  if (!sums.empty() && index.divisor != 0) {
    const auto [least, most] = std::minmax_element(sums.begin(), sums.end());
    // The spacing of the lattice is the greatest common divisor of the distances from the least
    // sum. It starts at 0 because gcd(0, x) is x: the sums 10, 14 and 20 give distances 0, 4 and
    // 10, and so 2. When the sums are all equal it stays 0, and the bins of equal width are used.
    std::uint64_t lattice = 0;
    for (const std::uint64_t sum : sums) lattice = std::gcd(lattice, sum - *least);
    if (lattice != 0 && (*most - *least) / lattice < kMostLatticeBins) {
      bins.width = static_cast<double>(lattice) / index.divisor;
      // The lower edge of the bin centred on the least sum. With the sums 10, 14 and 20, divisor
      // 10 and spacing 2, the width is 0.2 and this edge 0.9.
      const double first = ratio(*least, index.divisor) - bins.width / 2;
      // Whole bins added below, with half a bin to spare, to take in `low`. For a range from 0.7
      // to 2.1 and the edge 0.9 that is ceil(1 + 0.5) = 2 bins, so the histogram starts at 0.5.
      const double before = std::max(0.0, std::ceil((first - low) / bins.width + 0.5));
      bins.low = first - before * bins.width;
      // Counted the same way to the upper end: (2.1 - 0.5) / 0.2 + 0.5 is 8.5, so 9 bins, which
      // end at 2.3.
      const double count = std::ceil((high - bins.low) / bins.width + 0.5);
      // An observed or expected value well outside the replicates may ask for many empty bins;
      // beyond 160 in total the bins of equal width take over.
      if (before + count <= 2.0 * kMostLatticeBins) {
        bins.counts.assign(static_cast<std::size_t>(count), 0);
        const auto offset = static_cast<std::uint64_t>(before);
        for (const std::uint64_t sum : sums) {
          // Worked out in whole numbers, so rounding cannot put a sum in the neighbouring bin. In
          // the example, sum 14 goes to bin (14 - 10) / 2 + 2 = 4, whose centre is 1.4.
          const std::uint64_t k = (sum - *least) / lattice + offset;
          ++bins.counts[std::min<std::uint64_t>(k, bins.counts.size() - 1)];
        }
        return bins;
      }
    }
  }
  // A range too narrow to draw (all values alike) is widened relative to their size, so it
  // stays a range when the values are large.
  if (!(high - low > std::abs(high) * 1e-9 + 1e-9)) {
    const double widen = std::max(0.5, std::abs(high) * 1e-6);
    low -= widen;
    high += widen;
  }
  // A twentieth of the range is added at both ends, so the outermost values do not lie on the
  // panel's edge. A range of 3 becomes 3.3, in 30 bins of 0.11.
  const double pad = (high - low) * 0.05;
  bins.low = low - pad;
  bins.width = (high - low + 2 * pad) / kBins;
  bins.counts.assign(kBins, 0);
  for (const std::uint64_t sum : sums) {
    const double at = (ratio(sum, index.divisor) - bins.low) / bins.width;
    // A value rounded onto or past the last edge is held in the last bin. One that is not finite
    // goes to the first, because converting it to a whole number would be undefined.
    ++bins.counts[std::isfinite(at)
                      ? static_cast<std::size_t>(clampTo(std::floor(at), 0, kBins - 1))
                      : 0];
  }
  return bins;
}

// +1 when the observed value lies far above the simulated values (more than twice their
// spread beyond the highest, and beyond the expected value), -1 far below, 0 otherwise.
int offScaleSide(const IndexSummary& index, double observed, double expected) {
  // Without replicates the answer is 0, and drawHistogram relies on it: it reads the first
  // replicate when the answer is not 0.
  if (index.replicateSums.empty() || index.divisor == 0) return 0;
  const auto [least, most] =
      std::minmax_element(index.replicateSums.begin(), index.replicateSums.end());
  const double low = std::min(ratio(*least, index.divisor), expected);
  const double high = std::max(ratio(*most, index.divisor), expected);
  // The small floor keeps the spread above 0 when the replicates are all alike. With simulated
  // values from 1.0 to 1.2 and 1.1 expected, the spread is 0.2, and an observed value above 1.6 is
  // off the scale.
  const double spread = std::max(high - low, std::abs(high) * 1e-6 + 1e-9);
  if (observed > high + 2 * spread) return 1;
  if (observed < low - 2 * spread) return -1;
  return 0;
}

void drawHistogram(Svg& svg, const IndexSummary& index, const IndexText& text,
                   std::uint32_t replicates, double left, double top) {
  const double observed = ratio(index.observedSum, index.divisor);
  const bool hasExpected = index.hasExpected && index.expectedDenominator != 0;
  const double expected = ratio(index.expectedNumerator, index.expectedDenominator);
  // An observed value far outside the simulated range would squeeze the histogram into a
  // sliver: it stays off the axis, and a marker at the panel's edge writes it instead.
  const int offScale = offScaleSide(index, observed, hasExpected ? expected : observed);
  // When the observed value is off the scale, a replicate's value takes its place, so that the
  // bins are laid out over the simulated values and not stretched towards it.
  const double shownObserved =
      offScale == 0 ? observed : ratio(index.replicateSums.front(), index.divisor);
  const Bins bins = binReplicates(index, shownObserved, hasExpected ? expected : shownObserved);
  const double low = bins.low;
  const double high = bins.high();
  // At least 1, because the height of the panel is divided by it; without replicates the bins are
  // all 0.
  const std::uint32_t tallest =
      std::max<std::uint32_t>(1, *std::max_element(bins.counts.begin(), bins.counts.end()));
  const double plotTop = top + kPanelHeadingSpace;
  const double plotBottom = plotTop + kPanelHeight;
  // Maps a value to its place across the panel, from the lower edge of the first bin to the upper
  // edge of the last, and so in line with the bars.
  const auto xAt = [&](double value) { return left + (value - low) / (high - low) * kPanelWidth; };
  const std::string ink(kInk);

  svg.raw("<g class=\"histogram\" font-size=\"11\">\n");
  svg.text(left, top + 14, text.heading, "font-size=\"13\" font-weight=\"bold\"");
  // Widened to 64 bits before 1 is added, so that the largest number of replicates cannot wrap
  // round to 0.
  const std::string p =
      trimmed(formatFixed(index.count, std::uint64_t{replicates} + 1, 0, pDecimals(replicates)));
  svg.text(left, top + 30,
           "observed " + trimmed(formatFixed(index.observedSum, index.divisor, 0, 4)) +
               "  (p = " + p + ")");
  if (hasExpected) {
    svg.text(left, top + 44,
             "expected " +
                 trimmed(formatFixed(index.expectedNumerator, index.expectedDenominator, 0, 4)) +
                 " (dashed)");
  }
  // A unit across is one bin and a unit up one replicate. The negative scale turns the outline
  // upwards from the bottom of the panel, and the fullest bin reaches kPanelHeight.
  svg.buffer() += "<g transform=\"translate(" + num(left) + " " + num(plotBottom) + ") scale(" +
                  formatCoordinate(kPanelWidth / static_cast<double>(bins.counts.size()), 4) + " " +
                  formatCoordinate(-kPanelHeight / tallest, 6) + ")\">\n<path fill=\"" +
                  std::string(kHistogramColour) + "\" d=\"" + stepOutline(bins.counts, false) +
                  "\"/>\n</g>\n";
  const std::string axis = "stroke=\"" + ink + "\" stroke-width=\"1\"";
  svg.line(left, plotBottom, left + kPanelWidth, plotBottom, axis);
  svg.line(left, plotTop, left, plotBottom, axis);
  const double step = niceStep(high - low);
  // Counted in whole steps, so that a step below the precision of the values cannot stall.
  const double firstTick = std::ceil(low / step) * step;
  // From 0.5 to 2.3 the step is 0.5, with ticks at 0.5, 1, 1.5 and 2. The limit of 12 bounds the
  // loop whatever the values are.
  for (int k = 0; k < 12 && firstTick + k * step <= high; ++k) {
    const double tick = firstTick + k * step;
    svg.line(xAt(tick), plotBottom, xAt(tick), plotBottom + 4, axis);
    svg.text(xAt(tick), plotBottom + 16, formatCoordinate(tick, 4), "text-anchor=\"middle\"");
  }
  svg.text(left - 4, plotBottom + 4, "0", "text-anchor=\"end\"");
  svg.text(left - 4, plotTop + 4, num(std::uint64_t{tallest}), "text-anchor=\"end\"");
  // Turned about its own anchor point, so the label reads upwards and stays beside the middle of
  // the axis.
  svg.text(left - 30, (plotTop + plotBottom) / 2, "random matrices",
           "text-anchor=\"middle\" transform=\"rotate(-90 " + num(left - 30) + " " +
               num((plotTop + plotBottom) / 2) + ")\"");
  svg.text(left + kPanelWidth / 2, plotBottom + 34, text.axis, "text-anchor=\"middle\"");
  if (offScale == 0) {
    svg.line(xAt(observed), plotTop - 2, xAt(observed), plotBottom,
             "stroke=\"" + ink + "\" stroke-width=\"2.5\"");
    // The line stays at its true place while the label is held 24 inside the panel, so that it
    // does not run past the edges.
    svg.text(clampTo(xAt(observed), left + 24, left + kPanelWidth - 24), plotTop - 5, "p = " + p,
             "font-size=\"10\" text-anchor=\"middle\"");
  } else {
    // The observed line at the edge it lies beyond, with a break in the axis and an arrow.
    const double edge = offScale > 0 ? left + kPanelWidth : left;
    // The sign mirrors the marker, so one set of offsets serves both edges: the break and the
    // texts lie inwards, the arrow points outwards.
    const double outward = offScale > 0 ? 1 : -1;
    svg.line(edge, plotTop - 2, edge, plotBottom, "stroke=\"" + ink + "\" stroke-width=\"2.5\"");
    // Two short slanted strokes across the axis, 10 and 5 inside the edge.
    svg.raw("<path class=\"axis-break\" d=\"M" + num(edge - outward * 10) + " " +
            num(plotBottom + 4) + "l4 -8M" + num(edge - outward * 5) + " " + num(plotBottom + 4) +
            "l4 -8\" stroke=\"" + ink + "\" stroke-width=\"1\" fill=\"none\"/>\n");
    // A filled triangle whose tip lies 8 beyond the edge, on the side where the observed value
    // would be.
    svg.raw("<path class=\"off-scale\" d=\"M" + num(edge) + " " + num(plotTop + 8) + "l" +
            num(outward * 8) + " 5l" + num(-outward * 8) + " 5z\" fill=\"" + ink + "\"/>\n");
    svg.text(edge - outward * 4, plotTop + 28,
             "observed " + trimmed(formatFixed(index.observedSum, index.divisor, 0, 4)),
             offScale > 0 ? "font-size=\"10\" text-anchor=\"end\""
                          : "font-size=\"10\" text-anchor=\"start\"");
    svg.text(edge - outward * 4, plotTop + 40, "off the scale",
             offScale > 0 ? "font-size=\"10\" text-anchor=\"end\""
                          : "font-size=\"10\" text-anchor=\"start\"");
    svg.text(clampTo(edge, left + 24, left + kPanelWidth - 24), plotTop - 5, "p = " + p,
             "font-size=\"10\" text-anchor=\"middle\"");
  }
  // binReplicates was given the expected value, so this line falls within the panel even when the
  // observed one is off the scale.
  if (hasExpected) {
    svg.line(xAt(expected), plotTop - 2, xAt(expected), plotBottom,
             "stroke=\"" + ink + "\" stroke-width=\"1.5\" stroke-dasharray=\"5 3\"");
  }
  svg.raw("</g>\n");
}

void drawRandomisation(Svg& svg, const RandomisationSummary& summary, const PlotLayout& layout) {
  svg.text(kMargin, layout.histogramsTop + 6,
           "Randomisation test: " + formatInteger(summary.replicates) +
               " random matrices with as many \"?\" (seed " + formatInteger(summary.seed) + ")",
           "font-size=\"14\" font-weight=\"bold\"");
  for (std::size_t k = 0; k < summary.indices.size(); ++k) {
    // Panels repeat every 260 + 70 + 56 = 386: three of them start at 76, 462 and 848 and end at
    // 1108, which with the margin is the width of 1128 that computeLayout reserves.
    const double left = kMargin + kPanelLeftSpace +
                        static_cast<double>(k) * (kPanelWidth + kPanelGap + kPanelLeftSpace);
    drawHistogram(svg, summary.indices[k], kIndexTexts[k], summary.replicates, left,
                  layout.histogramsTop + 12);
  }
}

}  // namespace

// The same computation renderMissingPlot uses, so for the same input the positions given here are
// those of the picture.
PlotLayout layoutMissingPlot(const PlotInput& input) {
  return computeLayout(input);
}

std::string_view cellColour(CellKind kind) {
  // There is no default case, so a compiler can warn when a kind is added without a colour; the
  // return below serves values outside the enumeration.
  switch (kind) {
    case CellKind::State:
      return "#F4F4F4";
    case CellKind::Missing:
      return "#000000";
    case CellKind::MadeMissing:
      return "#0072B2";
    case CellKind::Polymorphic:
      return "#E69F00";
    case CellKind::Gap:
      return "#CC79A7";
    case CellKind::OtherSymbol:
      return "#F0E442";
  }
  return "#F4F4F4";
}

std::string_view cellLabel(CellKind kind) {
  // The length of a label sets the width of its legend entry, so a longer text here also widens
  // the legend and may widen the page.
  switch (kind) {
    case CellKind::State:
      return "state";
    case CellKind::Missing:
      return "missing (?)";
    case CellKind::MadeMissing:
      return "made missing by the recoding";
    case CellKind::Polymorphic:
      return "polymorphic or uncertain";
    case CellKind::Gap:
      return "gap (-)";
    case CellKind::OtherSymbol:
      return "other symbol";
  }
  return "state";
}

std::string renderMissingPlot(const PlotInput& input) {
  // The layout comes first because the opening tag needs the final width and height. The view box
  // repeats them, so one unit of the drawing is one unit of the page.
  const PlotLayout layout = computeLayout(input);
  Svg svg;
  svg.raw("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  svg.raw("<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + num(layout.width) +
          "\" height=\"" + num(layout.height) + "\" viewBox=\"0 0 " + num(layout.width) + " " +
          num(layout.height) +
          "\" font-family=\"DejaVu Sans, Arial, Helvetica, sans-serif\" fill=\"" +
          std::string(kInk) + "\">\n");
  svg.raw("<title>" + escapeXml("Missing entries in " + input.dataFileName) + "</title>\n");
  // The white page has to come before everything else, as later elements are painted over earlier
  // ones.
  svg.rect(0, 0, layout.width, layout.height, "#FFFFFF");
  drawTitle(svg, input);
  drawLegend(svg, input);
  drawMap(svg, input, layout, layout.mapTop, input.cellsAsRead, "map");
  drawBars(svg, input, layout);
  // recodedMapTop is set in computeLayout under the same condition, as histogramsTop is for the
  // randomisation below; the two functions must agree on which parts are present.
  if (hasRecodedMap(input)) {
    svg.text(kMargin, layout.recodedMapTop - kTickSpace - 14, "After the recoding",
             "font-size=\"14\" font-weight=\"bold\"");
    drawMap(svg, input, layout, layout.recodedMapTop, input.recodedCells, "recoded-map");
  }
  if (input.randomisation) drawRandomisation(svg, *input.randomisation, layout);
  svg.raw("</svg>\n");
  // buffer() returns a reference, which would be copied; the move hands over the text itself, and
  // `svg` is not used afterwards.
  return std::move(svg.buffer());
}

}  // namespace qelta
