// The room for the report's tables, from the estimate of the equivalence table and the free
// room the report's file system tells.
#include "app/report_bound.h"

#include <array>
#include <limits>
#include <string_view>

#include "equivalence/equivalence_table.h"
#include "matrix/analysis_context.h"

namespace qelta {

namespace {

// The most any row of the table can take per equivalent: the taxon's number, the class, "*",
// "!", the blank and a share of the continuation lines; and per row, its prefix and line end.
constexpr std::uint64_t kMostBytesPerEquivalent = 12;
constexpr std::uint64_t kMostBytesPerRow = 40;

std::uint64_t mostTableBytes(std::uint64_t taxa) {
  return taxa * (taxa > 0 ? taxa - 1 : 0) * kMostBytesPerEquivalent + taxa * kMostBytesPerRow +
         1000;
}

}  // namespace

std::string formatByteSize(std::uint64_t bytes) {
  constexpr std::array<std::pair<std::uint64_t, std::string_view>, 3> kUnits = {
      {{1000000000, "GB"}, {1000000, "MB"}, {1000, "kB"}}};
  std::uint64_t unit = kUnits.back().first;
  std::string_view name = kUnits.back().second;
  for (const auto& [size, unitName] : kUnits) {
    if (bytes >= size) {
      unit = size;
      name = unitName;
      break;
    }
  }
  const std::uint64_t tenths = bytes / unit * 10 + (bytes % unit * 10 + unit / 2) / unit;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " " + std::string(name);
}

std::string reportRoomShortfall(const AnalysisContext& context, const MissingCensus& rowCensus) {
  const std::optional<std::uint64_t> free = context.reportFile.freeSpace();
  if (!free) return {};
  // Most runs are done here: even the largest table they could make fits.
  if (mostTableBytes(context.taxonCount) <= *free) return {};
  const std::uint64_t needed = estimateEquivalenceTableBytes(context, rowCensus);
  if (needed <= *free) return {};
  return "The report would need about " + formatByteSize(needed) + "; the folder of " +
         context.reportFileName + " has " + formatByteSize(*free) + " free";
}

}  // namespace qelta
