// The data file checks: whole-number counts within the limits, and every row complete.
#include "app/data_file_check.h"

#include <filesystem>

#include "matrix/analysis_context.h"
#include "matrix/reader.h"

namespace qelta {

namespace {

bool countsWithinLimits(const AnalysisContext& context) {
  return context.taxonCount >= 1 && context.characterCount >= 1 &&
         fitsStore(context.taxonCount, context.characterCount);
}

}  // namespace

std::string dataFileRefusal(AnalysisContext& context) {
  if (!readCounts(context)) return "numbers of taxa and characters expected";
  if (!countsWithinLimits(context)) {
    return "1 to " + std::to_string(kMaxTaxa) + " taxa and 1 to " + std::to_string(kMaxCharacters) +
           " characters, at most " + std::to_string(kMaxCells) + " cells, expected";
  }
  if (const int taxon = firstIncompleteTaxon(context); taxon != 0) {
    return "the file ends before the states of taxon " + std::to_string(taxon);
  }
  return {};
}

bool isTheDataFile(const AnalysisContext& context, const std::string& name) {
  std::error_code error;
  return std::filesystem::equivalent(context.dataFileName, name, error) && !error;
}

}  // namespace qelta
