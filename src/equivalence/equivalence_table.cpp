// The table of taxonomic equivalents, one row per index taxon, and the key to its classes.
#include "equivalence/equivalence_table.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "equivalence/classification.h"
#include "equivalence/pair_engine.h"
#include "equivalence/parallel_rows.h"
#include "matrix/analysis_context.h"
#include "platform/cores.h"
#include "report/number_format.h"
#include "report/report_file.h"

namespace qelta {

namespace {

constexpr std::string_view kContinuationIndent = "                  ";
// The 12th item of a count opens a new line, so a first line holds 11 items and every
// continuation line 12.
constexpr int kItemsPerLine = 12;

// The rows are formatted into text of their own, so that the workers that classify them can
// format them too; the report only appends the text.
void formatRowPrefix(std::string& out, int taxon, std::uint32_t missing, int characterCount) {
  appendField(out, static_cast<std::uint64_t>(taxon), 2);
  out += ' ';
  // A matrix without characters has no share to give; the helper writes a zero denominator as
  // zero rather than dividing.
  appendFixed(out, 100U * std::uint64_t{missing}, static_cast<std::uint64_t>(characterCount), 6, 2);
  out += "% (";
  appendInteger(out, missing);
  out += ')';
  if (missing < 10) out += ' ';
  if (missing < 100 && characterCount > 99) out += ' ';
  out += " : ";
}

char classLetter(EquivalenceClass equivalenceClass) {
  switch (equivalenceClass) {
    case EquivalenceClass::A:
      return 'A';
    case EquivalenceClass::B:
      return 'B';
    case EquivalenceClass::C:
      return 'C';
    case EquivalenceClass::D:
      return 'D';
    case EquivalenceClass::E:
    case EquivalenceClass::NotEquivalent:
      break;
  }
  return 'E';
}

// The class letter, then "*" before "!", then the blank that ends the item.
void formatItem(std::string& out, const EquivalentEntry& entry) {
  appendInteger(out, entry.taxon);
  out += entry.equivalenceClass;
  if (entry.sameNode) out += '*';
  if (entry.noInformativeData) out += '!';
  out += ' ';
}

void writeTableHead(ReportFile& report) {
  report.endLine();
  report.text(kDoubleRule).endLine();
  report.text("Taxonomic Equivalence and Scope for Safe Taxonomic Reduction").endLine();
  report.text(kDoubleRule).endLine();
  report.text("Index  ? % (n)  :      Equivalents").endLine();
  report.text(kSingleRule).endLine();
}

void writeTableEnd(ReportFile& report) {
  report.text(kDoubleRule).endLine();
  report.endLine();
}

void formatRow(std::string& out, const EquivalenceRow& row, int characterCount) {
  formatRowPrefix(out, row.taxon, row.missing, characterCount);
  int itemCounter = 0;
  for (const EquivalentEntry& entry : row.equivalents) {
    if (++itemCounter == kItemsPerLine) {
      out += kReportLineEnd;
      out += kContinuationIndent;
      itemCounter = 0;
    }
    formatItem(out, entry);
  }
  if (row.equivalents.empty()) out += "None";
  out += kReportLineEnd;
}

// Row i of the table: every j against index taxon i, in the order of j.
void classifyRow(const PairEngine& engine, PairEngine::RowWork& work,
                 std::vector<PairEngine::RowPair>& pairs, int i, const MissingCensus& rowCensus,
                 EquivalenceRow& row) {
  row.taxon = static_cast<std::uint16_t>(i);
  row.missing = rowCensus.missingPerTaxon[static_cast<std::size_t>(i)];
  row.equivalents.clear();
  engine.classifyRow(i, work, pairs);
  row.equivalents.reserve(pairs.size());
  for (const PairEngine::RowPair& pair : pairs) {
    row.equivalents.push_back({static_cast<std::uint16_t>(pair.taxon),
                               classLetter(pair.pair.equivalenceClass), pair.pair.sameNode,
                               pair.pair.noInformativeData});
  }
}

// Below this many word operations a table is over before threads would have started.
constexpr std::uint64_t kWorkWorthThreads = std::uint64_t{1} << 22;

unsigned tableThreads(const AnalysisContext& context) {
  if (context.threads != 0) return context.threads;
  const std::uint64_t taxa = context.taxonCount;
  const std::uint64_t words = (std::uint64_t{context.characterCount} + 63) / 64;
  if (taxa * taxa * std::max<std::uint64_t>(words, 1) < kWorkWorthThreads) return 1;
  return usableCores();
}

// The rows of the table made on the cores the run may use, with their text when `withText`,
// handed to `take` in order.
void classifyRows(const AnalysisContext& context, const MissingCensus& rowCensus, bool withText,
                  const TakeRow& take) {
  const unsigned threads =
      std::min<unsigned>(tableThreads(context), std::max<unsigned>(context.taxonCount, 1));
  const PairEngine engine(context, threads);
  std::vector<PairEngine::RowWork> works(threads);
  std::vector<std::vector<PairEngine::RowPair>> pairs(threads);
  makeRowsInOrder(
      context.taxonCount, threads,
      [&](int i, unsigned worker, MadeRow& made) {
        classifyRow(engine, works[worker], pairs[worker], i, rowCensus, made.row);
        made.text.clear();
        if (withText) formatRow(made.text, made.row, context.characterCount);
      },
      take);
}

}  // namespace

// n taxa can have n(n - 1) equivalents, which the report takes in its stride but memory would
// not: the table is written row by row as it is worked out.
EquivalenceTable reportEquivalents(AnalysisContext& context, const MissingCensus& rowCensus,
                                   std::size_t mostKept) {
  ReportFile& report = context.reportFile;
  EquivalenceTable table;
  table.reserve(context.taxonCount);
  std::size_t kept = 0;
  bool cut = false;
  writeTableHead(report);
  classifyRows(context, rowCensus, true, [&](MadeRow& made) {
    report.text(made.text);
    EquivalenceRow& row = made.row;
    if (cut) return;
    kept += row.equivalents.size();
    if (kept > mostKept) {
      cut = true;
      table = EquivalenceTable{};
      return;
    }
    table.push_back(std::move(row));
  });
  writeTableEnd(report);
  if (cut) context.equivalenceTablesCut = true;
  return table;
}

EquivalenceTable tabulateEquivalents(const AnalysisContext& context,
                                     const MissingCensus& rowCensus) {
  EquivalenceTable table;
  table.reserve(context.taxonCount);
  classifyRows(context, rowCensus, false,
               [&](MadeRow& made) { table.push_back(std::move(made.row)); });
  return table;
}

void writeEquivalenceTable(ReportFile& report, const EquivalenceTable& table, int characterCount) {
  writeTableHead(report);
  std::string text;
  for (const EquivalenceRow& row : table) {
    text.clear();
    formatRow(text, row, characterCount);
    report.text(text);
  }
  writeTableEnd(report);
}

std::uint64_t estimateEquivalenceTableBytes(const AnalysisContext& context,
                                            const MissingCensus& rowCensus, int sampledRows) {
  ReportFile measured;
  measured.openInMemory();
  writeTableHead(measured);
  writeTableEnd(measured);
  const std::uint64_t frame = measured.contents().size();
  const int taxa = context.taxonCount;
  const int samples = std::min(taxa, std::max(sampledRows, 1));
  if (samples == 0) return frame;
  const PairEngine engine(context);
  PairEngine::RowWork work;
  std::vector<PairEngine::RowPair> pairs;
  EquivalenceRow row;
  std::string text;
  std::uint64_t rowBytes = 0;
  for (int k = 0; k < samples; ++k) {
    const int i = 1 + static_cast<int>(std::int64_t{k} * taxa / samples);
    classifyRow(engine, work, pairs, i, rowCensus, row);
    text.clear();
    formatRow(text, row, context.characterCount);
    rowBytes += text.size();
  }
  return frame + rowBytes * static_cast<std::uint64_t>(taxa) / static_cast<std::uint64_t>(samples);
}

void reportOriginalEquivalents(AnalysisContext& context) {
  context.originalTable = reportEquivalents(context, context.originalCensus, kMaxKeptEquivalents);
}

void reportRecodedEquivalents(AnalysisContext& context) {
  context.recodedTable = reportEquivalents(context, context.recodedCensus, kMaxKeptEquivalents);
}

void writeEquivalenceKey(ReportFile& report) {
  static constexpr std::string_view kKeyLines[] = {
      "",
      "KEY to Taxonomic Equivalence",
      "A - Actual equivalents (symmetric)",
      "    can be safely deleted if Index is retained",
      "B - Potential equivalents (symmetric)",
      "    can be safely deleted if Index is retained",
      "C - Potential equivalents (asymmetric all one way)",
      "    can be safely deleted if Index is retained",
      "D - Potential equivalents (asymmetric both ways)",
      "    cannot be safely deleted",
      "E - Potential equivalents (asymmetric all one way)",
      "    Index can be safely deleted if equivalent is retained",
      "* - Taxon must originate from same node as Index taxon in",
      "    any MPT (assuming no arbitrary resolutions)",
      "! - Taxon has no informative data",
  };
  for (const std::string_view line : kKeyLines) report.text(line).endLine();
}

}  // namespace qelta
