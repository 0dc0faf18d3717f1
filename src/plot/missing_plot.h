// The picture of a run as one self-contained SVG document: the map of the matrix as read with
// a bar per taxon and per character, the recoded map when the recoding changed anything, and
// a histogram per concentration index when the randomisation test ran.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "plot/plot_input.h"

namespace qelta {

// Where the parts of the picture lie, in the document's pixels; the tests look at the pixels
// of a rendered picture there.
struct PlotLayout {
  double width = 0;
  double height = 0;
  double mapLeft = 0;
  double mapTop = 0;
  double cellWidth = 0;
  double cellHeight = 0;
  double recodedMapTop = 0;  // meaningful when the input has recoded cells
  double histogramsTop = 0;  // meaningful when the input has a randomisation
};

PlotLayout layoutMissingPlot(const PlotInput& input);

// The fill of each cell kind: black and colours of the Okabe-Ito palette, chosen to stay apart
// for readers with any common colour-vision deficiency; states nearly white.
std::string_view cellColour(CellKind kind);

// What the legend says for each kind.
std::string_view cellLabel(CellKind kind);

std::string renderMissingPlot(const PlotInput& input);

}  // namespace qelta
