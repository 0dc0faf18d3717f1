// The bound on the report: sizes as the user reads them, and the estimate of a table's size
// against the table written.
#include "app/report_bound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "equivalence/equivalence_table.h"
#include "missing/census.h"
#include "support/context_fixture.h"

namespace qelta {
namespace {

TEST(FormatByteSize, OneDecimalInTheLargestUnitThatFits) {
  // Units are decimal and start at kB, so even 0 bytes reads 0.0 kB. Halves round up: 1049 gives
  // 1.0 and 1050 gives 1.1. The last case rounds up to 1000.0 and keeps its unit.
  const std::pair<std::uint64_t, const char*> cases[] = {{0, "0.0 kB"},
                                                         {999, "1.0 kB"},
                                                         {1000, "1.0 kB"},
                                                         {1049, "1.0 kB"},
                                                         {1050, "1.1 kB"},
                                                         {3100000, "3.1 MB"},
                                                         {19800000000, "19.8 GB"},
                                                         {3149999999, "3.1 GB"},
                                                         {999999999999, "1000.0 GB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(formatByteSize(bytes), text) << bytes;
}

TEST(EstimateEquivalenceTableBytes, IsTheSizeWrittenWhenEveryRowIsSampled) {
  std::vector<std::string> rows;
  // Three kinds of row take turns, ten of each, so the table has rows of different content.
  for (int i = 0; i < 30; ++i) rows.push_back(i % 3 == 0 ? "0?1" : i % 3 == 1 ? "011" : "1?0");
  auto fixture = testing::ContextFixture::withRows(rows);
  AnalysisContext& context = fixture->context();
  takeOriginalCensus(context);
  // The last argument, 30, equals the number of taxa, so no row is extrapolated and the estimate
  // must match to the byte. The census has to be taken first, because the estimate reads it.
  const std::uint64_t estimate = estimateEquivalenceTableBytes(context, context.originalCensus, 30);
  // Measures the growth of the report, so text already in it does not count.
  const std::size_t before = fixture->report().size();
  reportOriginalEquivalents(context);
  EXPECT_EQ(estimate, fixture->report().size() - before);
}

TEST(ReportRoomShortfall, NoneForAReportInMemory) {
  auto fixture = testing::ContextFixture::withRows({"01", "01"});
  takeOriginalCensus(fixture->context());
  // An empty text means there is no shortfall to tell.
  EXPECT_EQ(reportRoomShortfall(fixture->context(), fixture->context().originalCensus), "");
}

}  // namespace
}  // namespace qelta
