// Rows made on worker threads and taken in order.
#include "equivalence/parallel_rows.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace qelta {
namespace {

// Each row's taxon is its number, and its length varies so that rows finish out of order.
void makeRow(int row, MadeRow& made) {
  EquivalenceRow& out = made.row;
  out.taxon = static_cast<std::uint16_t>(row);
  out.equivalents.assign(static_cast<std::size_t>((row * 37) % 101), EquivalentEntry{});
}

TEST(ParallelRowsTest, RowsAreTakenInTheirOrderOnAnyNumberOfThreads) {
  for (const unsigned threads : {1U, 2U, 5U, 64U}) {
    SCOPED_TRACE(threads);
    std::vector<int> taken;
    makeRowsInOrder(
        500, threads, [](int row, unsigned, MadeRow& out) { makeRow(row, out); },
        [&](MadeRow& row) {
          EXPECT_EQ(row.row.equivalents.size(),
                    static_cast<std::size_t>((row.row.taxon * 37) % 101));
          taken.push_back(row.row.taxon);
        });
    ASSERT_EQ(taken.size(), 500u);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(taken[static_cast<std::size_t>(i)], i + 1);
  }
}

TEST(ParallelRowsTest, NoRowsMakeNothing) {
  int calls = 0;
  makeRowsInOrder(
      0, 4, [&](int, unsigned, MadeRow&) { ++calls; }, [&](MadeRow&) { ++calls; });
  EXPECT_EQ(calls, 0);
}

// A failure on a worker, or in taking a row, ends the work and reaches the caller.
TEST(ParallelRowsTest, AFailureReachesTheCaller) {
  for (const unsigned threads : {1U, 4U}) {
    EXPECT_THROW(makeRowsInOrder(
                     300, threads,
                     [](int row, unsigned, MadeRow& out) {
                       if (row == 120) throw std::runtime_error("row");
                       makeRow(row, out);
                     },
                     [](MadeRow&) {}),
                 std::runtime_error);
    EXPECT_THROW(makeRowsInOrder(
                     300, threads, [](int row, unsigned, MadeRow& out) { makeRow(row, out); },
                     [](MadeRow& row) {
                       if (row.row.taxon == 77) throw std::runtime_error("take");
                     }),
                 std::runtime_error);
  }
}

// A worker that fails while the first row is awaited, just after that row was made: the taker
// must still wake to the stop however the two interleave. Repeated, since the timing decides.
TEST(ParallelRowsTest, AFailureWhileTheFirstRowIsAwaitedEndsTheWork) {
  for (int attempt = 0; attempt < 2000; ++attempt) {
    EXPECT_THROW(makeRowsInOrder(
                     144, 2,
                     [](int row, unsigned, MadeRow& out) {
                       if (row == 2) throw std::runtime_error("row");
                       makeRow(row, out);
                     },
                     [](MadeRow&) {}),
                 std::runtime_error);
  }
}

}  // namespace
}  // namespace qelta
