// The randomisation test of whether the missing entries are concentrated in particular taxa and
// characters more than chance would give: replicates that scatter as many "?" at random over
// the cells, each drawn from its own stream of the run seed, on as many threads as asked.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "matrix/run_records.h"
#include "missing/concentration.h"
#include "platform/random.h"

namespace qelta {

struct AnalysisContext;
class ReportFile;

// Told the number of replicates finished: 1, 2, ... up to the total, each once and in order, on
// the thread that runs the test. It may cancel the test by throwing: no more replicates are
// started, the threads are joined and the exception passes on to the caller.
using ReplicateProgress = std::function<void(std::uint32_t finished)>;

// What one thread works in: a bit per cell taken by the scattered symbol, of the whole matrix
// or of the row being filled, and the row and column totals of "?".
struct PlacementWorkspace {
  std::vector<std::uint64_t> taken;
  // Row by row, the column totals as binary counters laid across words: plane k holds bit k of
  // every column's count, so a row's "?" are added a word of columns at a time.
  std::vector<std::uint64_t> counterPlanes;
  std::vector<std::uint64_t> carries;
  MissingTotals totals;
};

// The number of marked cells among `draws` cells drawn at random without replacement from
// `population` cells of which `marked` are marked.
std::uint32_t hypergeometric(std::uint64_t population, std::uint64_t marked, std::uint64_t draws,
                             RandomGenerator& random);

// Matrices of up to this many cells are placed whole: their bits (256 KB) stay in the caches.
inline constexpr std::uint64_t kWholeMatrixCells = std::uint64_t{1} << 21;

// Scatters `missing` "?" uniformly over n x m cells, as a random matrix of "1" and "?" would
// hold them, and counts them per row and column into workspace.totals; `missing` must not
// exceed n x m. Whichever symbol fills at most half of the cells (of the matrix, or of the row)
// is the one scattered, a cell drawn again when it is taken, so a draw finds a free cell at
// least half of the time.
// - In the whole matrix: a taxon drawn, then a character, on a bit per cell.
// - Row by row: a uniform choice of T cells of n x m is, row after row, a hypergeometric number
//   of them in the row and a uniform choice of that many of its m cells; only one row's bits
//   are needed.
void placeInWholeMatrix(int taxonCount, int characterCount, std::uint32_t missing,
                        RandomGenerator& random, PlacementWorkspace& workspace);
void placeRowByRow(int taxonCount, int characterCount, std::uint32_t missing,
                   RandomGenerator& random, PlacementWorkspace& workspace);
// The first for matrices of up to kWholeMatrixCells cells, the second beyond.
void placeMissingAtRandom(int taxonCount, int characterCount, std::uint32_t missing,
                          RandomGenerator& random, PlacementWorkspace& workspace);

// The decimals of a p-value with N replicates: as many as N has digits, never fewer than 3.
int pValueDecimals(std::uint32_t replicates);

// The threads a test uses: `requested`, or every core when 0, and no more than there are
// replicates. Left to itself, a test too small to gain from threads runs on one.
unsigned randomisationThreads(unsigned requested, int taxonCount, int characterCount,
                              std::uint32_t missing, std::uint32_t replicates);

struct RandomisationSetup {
  int taxonCount = 0;
  int characterCount = 0;
  std::uint32_t missing = 0;
  ConcentrationSums observed;
  std::uint32_t replicates = kDefaultReplicates;
  std::uint64_t seed = 0;
  unsigned threads = 1;
  // When set and true, no further replicate is started; the result is then of no use.
  const std::atomic<bool>* cancelled = nullptr;
};

// Runs the replicates of `setup`, replicate r on stream r of the seed, and gathers the result:
// the same for a seed whatever the number of threads.
RandomisationResult randomise(const RandomisationSetup& setup, const ReplicateProgress& progress);

// The block of results: the three indices observed, their p-values and their values expected
// when T "?" are placed at random in n x m cells.
void writeRandomisationResults(ReportFile& report, const RandomisationResult& result);

// Tests the context's indices (those of the matrix as read) against context.replicates random
// placements of as many "?", seeded by context.seed or else by the clock, on context.threads
// threads; fills context.randomisation and writes the block to the report. The matrix is left
// as it is.
// When the test was started early (startRandomisationTest), it waits for that test instead,
// telling its progress as it goes.
void runRandomisationTest(AnalysisContext& context, const ReplicateProgress& progress);

// A test running on threads of its own while the run goes on. Destroyed before it has
// finished, it stops its replicates and waits for them.
class StartedRandomisation {
 public:
  explicit StartedRandomisation(const RandomisationSetup& setup);
  ~StartedRandomisation();
  StartedRandomisation(const StartedRandomisation&) = delete;
  StartedRandomisation& operator=(const StartedRandomisation&) = delete;

  // Tells `progress` of every replicate in order as it finishes, then gives the result.
  RandomisationResult finish(const ReplicateProgress& progress);

 private:
  RandomisationSetup setup_;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::uint32_t finished_ = 0;
  bool done_ = false;
  RandomisationResult result_;
  std::exception_ptr failure_;
  std::thread thread_;
};

// Starts the test as soon as the census of the matrix as read is taken: it needs only the
// counts of "?", so it runs beside the tables and the recoding. The observed indices come from
// the census's counts, as the run's own do. Leaves the test to runRandomisationTest when no
// thread can be had.
void startRandomisationTest(AnalysisContext& context);

}  // namespace qelta
