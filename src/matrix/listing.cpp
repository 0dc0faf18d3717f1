// The listing of the matrix in the report: a label, each taxon's symbols 75 to a line, the rule
// and the type row laid out the same way.
#include "matrix/listing.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

constexpr std::size_t kSymbolsPerLine = 75;
// Lines are broken after symbol 75, 150, ... 450, whether or not more follow; the seventh line
// holds symbols 451 to 600; from symbol 600 on a line is broken after every 75th symbol again,
// but only before a symbol that follows, so that a row of 600 ends as it always has.
constexpr std::size_t kLastBreakOfFirstLines = 450;
constexpr std::size_t kFirstLaterBreak = 600;

bool breaksAfter(std::size_t written, std::size_t total) {
  if (written % kSymbolsPerLine != 0) return false;
  if (written <= kLastBreakOfFirstLines) return true;
  return written >= kFirstLaterBreak && written < total;
}

// Writes the cells, breaking lines as above and starting each next line with `continuation`.
void writeBrokenRow(ReportFile& report, std::string_view cells, std::string_view continuation) {
  std::size_t start = 0;
  while (start < cells.size()) {
    std::size_t end = std::min(cells.size(), (start / kSymbolsPerLine + 1) * kSymbolsPerLine);
    while (end < cells.size() && !breaksAfter(end, cells.size())) {
      end = std::min(cells.size(), end + kSymbolsPerLine);
    }
    report.text(cells.substr(start, end - start));
    if (breaksAfter(end, cells.size())) report.endLine().text(continuation);
    start = end;
  }
  report.endLine();
}

}  // namespace

void listMatrix(AnalysisContext& context) {
  ReportFile& report = context.reportFile;
  const int taxa = context.taxonCount;
  const int characters = context.characterCount;
  const auto width = static_cast<std::size_t>(characters);

  report.endLine();
  report.text(context.originalListingPending ? "Original Matrix" : "Modified Character Matrix")
      .endLine();
  report.endLine();
  context.originalListingPending = false;

  // A polymorphic or uncertain cell is listed as one character that is no state.
  const bool hasSets = !context.description.cellSets.empty();
  std::string shown;
  for (int taxon = 1; taxon <= taxa; ++taxon) {
    report.field(static_cast<std::uint64_t>(taxon), 3).text(". ");
    std::string_view cells(context.matrix.row(taxon), width);
    if (hasSets) {
      shown.assign(cells);
      for (char& cell : shown) {
        if (context.description.cellSet(cell) != nullptr) cell = kSetListingSymbol;
      }
      cells = shown;
    }
    writeBrokenRow(report, cells, "     ");
  }

  report.text("-----").text(std::string(std::min(width, kSymbolsPerLine), '-')).endLine();

  std::string types(width, 'U');
  for (int character = 1; character <= characters; ++character) {
    if (context.matrix.type(character) == CharacterType::Ordered) {
      types[static_cast<std::size_t>(character - 1)] = 'O';
    }
  }
  report.text("Type:");
  writeBrokenRow(report, types, "Type:");
}

}  // namespace qelta
