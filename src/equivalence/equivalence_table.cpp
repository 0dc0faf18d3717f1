// The table of taxonomic equivalents, one row per index taxon, and the key to its classes.
#include "equivalence/equivalence_table.h"

#include <string_view>

#include "equivalence/classification.h"
#include "equivalence/pair_engine.h"
#include "matrix/analysis_context.h"

namespace qelta {

namespace {

constexpr std::string_view kDoubleRule =
    "==============================================================";
constexpr std::string_view kSingleRule =
    "--------------------------------------------------------------";
constexpr std::string_view kContinuationIndent = "                  ";
// The 12th item of a count opens a new line, so a first line holds 11 items and every
// continuation line 12.
constexpr int kItemsPerLine = 12;

void writeRowPrefix(ReportFile& report, int taxon, std::uint16_t missing, int characterCount) {
  if (taxon < 10) report.text(" ");
  report.integer(static_cast<std::uint64_t>(taxon)).text(" ");
  // A matrix without characters has no share to give; the helper writes a zero denominator as
  // zero rather than dividing.
  report.fixed(100U * std::uint64_t{missing}, static_cast<std::uint64_t>(characterCount), 6, 2);
  report.text("% (").integer(missing).text(")");
  if (missing < 10) report.text(" ");
  if (missing < 100 && characterCount > 99) report.text(" ");
  report.text(" : ");
}

std::string_view itemSuffix(const PairClassification& pair) {
  switch (pair.equivalenceClass) {
    case EquivalenceClass::A:
      return "A* ";
    case EquivalenceClass::B:
      if (pair.sameNode) return pair.noInformativeData ? "B*! " : "B* ";
      return pair.noInformativeData ? "B! " : "B ";
    case EquivalenceClass::C:
      if (pair.sameNode) return pair.noInformativeData ? "C*! " : "C* ";
      return pair.noInformativeData ? "C! " : "C ";
    case EquivalenceClass::D:
      return "D ";
    case EquivalenceClass::E:
      return "E ";
    case EquivalenceClass::NotEquivalent:
      break;
  }
  return "";
}

}  // namespace

void writeEquivalenceTable(AnalysisContext& context, const MissingCensus& rowCensus) {
  ReportFile& report = context.reportFile;
  const int n = context.taxonCount;
  const int m = context.characterCount;
  const PairEngine engine(context);

  report.endLine();
  report.text(kDoubleRule).endLine();
  report.text("Taxonomic Equivalence and Scope for Safe Taxonomic Reduction").endLine();
  report.text(kDoubleRule).endLine();
  report.text("Index  ? % (n)  :      Equivalents").endLine();
  report.text(kSingleRule).endLine();

  for (int i = 1; i <= n; ++i) {
    writeRowPrefix(report, i, rowCensus.missingPerTaxon[static_cast<std::size_t>(i)], m);
    int itemCounter = 0;
    bool anyItem = false;
    for (int j = 1; j <= n; ++j) {
      if (j == i) continue;
      const PairClassification pair = engine.classify(i, j);
      if (pair.equivalenceClass == EquivalenceClass::NotEquivalent) continue;
      if (++itemCounter == kItemsPerLine) {
        report.endLine().text(kContinuationIndent);
        itemCounter = 0;
      }
      anyItem = true;
      report.integer(static_cast<std::uint64_t>(j)).text(itemSuffix(pair));
    }
    if (!anyItem) report.text("None");
    report.endLine();
  }

  report.text(kDoubleRule).endLine();
  report.endLine();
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
