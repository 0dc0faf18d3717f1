// The listing of the matrix in the report: a label, each taxon's symbols 75 to a line, the rule
// and the type row laid out the same way.
#include "matrix/listing.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "matrix/analysis_context.h"

namespace qelta {

namespace {

constexpr int kSymbolsPerLine = 75;
// Lines are broken after symbol 75, 150, ... 450 only; the seventh line takes the rest of the
// row, however long.
constexpr int kLastBreak = 450;

// Writes the cells, breaking the line after every 75th up to the 450th and starting the next
// line with `continuation`. A break is written even when no cell follows it.
void writeBrokenRow(ReportFile& report, std::string_view cells, std::string_view continuation) {
  std::size_t start = 0;
  while (start < cells.size()) {
    const bool breakable = start < static_cast<std::size_t>(kLastBreak);
    const std::size_t length = breakable
                                   ? std::min<std::size_t>(kSymbolsPerLine, cells.size() - start)
                                   : cells.size() - start;
    report.text(cells.substr(start, length));
    start += length;
    if (breakable && length == kSymbolsPerLine) report.endLine().text(continuation);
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

  report.text("-----")
      .text(std::string(static_cast<std::size_t>(std::min(characters, kSymbolsPerLine)), '-'))
      .endLine();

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
