// The randomisation test: random placements of as many "?" as the matrix as read holds, their
// concentration sums compared with the observed ones, and the report of p-values and expected
// values.
#include "missing/randomisation.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <cassert>
#include <cmath>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <numbers>
#include <string_view>
#include <system_error>
#include <thread>

#include "matrix/analysis_context.h"
#include "platform/cores.h"

namespace qelta {

namespace {

constexpr std::size_t kWordBits = 64;
// Below this many draws in all, threads cost more to start than they save.
constexpr std::uint64_t kDrawsWorthAThread = std::uint64_t{1} << 21;

std::size_t wordsFor(std::uint64_t cells) {
  return static_cast<std::size_t>((cells + kWordBits - 1) / kWordBits);
}

// log(x!): a table below 256, Stirling's series from there (its error far below a double's).
double logFactorial(std::uint64_t x) {
  static const std::array<double, 256> kTable = [] {
    std::array<double, 256> table{};
    for (std::size_t i = 1; i < table.size(); ++i) {
      table[i] = table[i - 1] + std::log(static_cast<double>(i));
    }
    return table;
  }();
  if (x < kTable.size()) return kTable[x];
  const auto v = static_cast<double>(x);
  const double inverse = 1 / v;
  const double inverseSquare = inverse * inverse;
  return v * std::log(v) - v + 0.5 * std::log(2 * std::numbers::pi * v) +
         inverse * (1.0 / 12 - inverseSquare * (1.0 / 360 - inverseSquare / 1260));
}

double logChoose(std::uint64_t from, std::uint64_t chosen) {
  return logFactorial(from) - logFactorial(chosen) - logFactorial(from - chosen);
}

ConcentrationSums replicateSums(const RandomisationSetup& setup, std::uint32_t replicate,
                                PlacementWorkspace& workspace) {
  RandomGenerator random = RandomGenerator::forStream(setup.seed, replicate);
  placeMissingAtRandom(setup.taxonCount, setup.characterCount, setup.missing, random, workspace);
  return concentrationSums(workspace.totals, setup.taxonCount, setup.characterCount);
}

// The replicates handed out one at a time to the threads, and the order in which they finish
// told back to the thread that reports progress.
class ReplicateQueue {
 public:
  explicit ReplicateQueue(std::uint32_t replicates)
      : total_(replicates), done_(std::make_unique<bool[]>(replicates)) {}

  // The next replicate to run, from 1; 0 when none is left.
  std::uint32_t take() {
    const std::uint32_t r = next_.fetch_add(1, std::memory_order_relaxed) + 1;
    return r <= total_ ? r : 0;
  }

  // No replicate is handed out any more; those being run still finish.
  void cancel() { next_.store(total_, std::memory_order_relaxed); }

  void finish(std::uint32_t replicate) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      done_[replicate - 1] = true;
    }
    changed_.notify_one();
  }

  // Every replicate not yet finished is given up: it counts as finished and is not run.
  void abandon() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      next_.store(total_, std::memory_order_relaxed);
      for (std::uint32_t r = 0; r < total_; ++r) done_[r] = true;
    }
    changed_.notify_all();
  }

  // Waits until replicate `replicate` has finished.
  void waitFor(std::uint32_t replicate) {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [&] { return done_[replicate - 1]; });
  }

 private:
  const std::uint32_t total_;
  std::atomic<std::uint32_t> next_{0};
  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<bool[]> done_;
};

void writeIndexLine(ReportFile& report, std::string_view name, const IndexResult& index,
                    std::uint32_t replicates) {
  const int decimals = pValueDecimals(replicates);
  report.text(name)
      .text(" = ")
      .fixed(index.observedSum, index.divisor, 6, 4)
      .text(" (p = ")
      .fixed(index.count, std::uint64_t{replicates} + 1, decimals + 2, decimals)
      .text(", expected = ")
      .fixed(index.expectedNumerator, index.expectedDenominator, 6, 4)
      .text(")")
      .endLine();
}

// Expected index = mates per cell x q, with q = (T - 1) / (n x m - 1) the chance that another
// given cell is "?". A single cell leaves q without a value, and the expected value open.
IndexResult indexResult(std::uint64_t observedSum, std::uint32_t missing, std::uint64_t mates,
                        std::uint64_t cells) {
  IndexResult index;
  index.observedSum = observedSum;
  index.divisor = missing;
  index.hasExpected = cells > 1;
  const std::uint64_t others = missing == 0 ? 0 : missing - 1;
  index.expectedNumerator = mates * others;
  index.expectedDenominator = cells == 0 ? 0 : cells - 1;
  return index;
}

bool cancelled(const RandomisationSetup& setup) {
  return setup.cancelled != nullptr && setup.cancelled->load(std::memory_order_relaxed);
}

std::uint32_t countReaching(const std::vector<std::uint64_t>& sums, std::uint64_t observed) {
  std::uint32_t count = 1;
  for (const std::uint64_t sum : sums) count += sum >= observed ? 1U : 0U;
  return count;
}

}  // namespace

std::uint32_t hypergeometric(std::uint64_t population, std::uint64_t marked, std::uint64_t draws,
                             RandomGenerator& random) {
  if (draws > population) draws = population;
  if (marked > population) marked = population;
  const std::uint64_t lowest = draws + marked > population ? draws + marked - population : 0;
  const std::uint64_t highest = std::min(marked, draws);
  if (lowest >= highest) return static_cast<std::uint32_t>(lowest);

  const auto n = static_cast<double>(population);
  const auto k = static_cast<double>(marked);
  const auto t = static_cast<double>(draws);
  auto mode = static_cast<std::uint64_t>((t + 1) * (k + 1) / (n + 2));
  mode = std::clamp(mode, lowest, highest);
  const auto chance = [&](std::uint64_t x) {
    return std::exp(logChoose(marked, x) + logChoose(population - marked, draws - x) -
                    logChoose(population, draws));
  };
  // The ratio of the chances of x + 1 and x, for the walk away from the mode.
  const auto ratioUp = [&](std::uint64_t x) {
    const auto v = static_cast<double>(x);
    return (k - v) * (t - v) / ((v + 1) * (n - k - t + v + 1));
  };

  // Inversion, the values taken in the order mode, mode + 1, mode - 1, mode + 2, ...: each
  // value's share of [0, 1) is its chance, so the value is exact but for rounding.
  const double u = static_cast<double>(random.next() >> 11) * 0x1.0p-53;
  const double atMode = chance(mode);
  double sum = atMode;
  if (u < sum) return static_cast<std::uint32_t>(mode);
  std::uint64_t up = mode;
  std::uint64_t down = mode;
  double upChance = atMode;
  double downChance = atMode;
  while (up < highest || down > lowest) {
    if (up < highest) {
      upChance *= ratioUp(up);
      ++up;
      sum += upChance;
      if (u < sum) return static_cast<std::uint32_t>(up);
    }
    if (down > lowest) {
      downChance /= ratioUp(down - 1);
      --down;
      sum += downChance;
      if (u < sum) return static_cast<std::uint32_t>(down);
    }
  }
  // Rounding left the sum a hair below 1 and u above it.
  return static_cast<std::uint32_t>(mode);
}

void placeInWholeMatrix(int taxonCount, int characterCount, std::uint32_t missing,
                        RandomGenerator& random, PlacementWorkspace& workspace) {
  const auto rows = static_cast<std::uint32_t>(taxonCount);
  const auto columns = static_cast<std::uint32_t>(characterCount);
  const std::uint64_t cells = std::uint64_t{rows} * columns;
  assert(missing <= cells);
  const std::uint64_t missingInAll = std::min<std::uint64_t>(missing, cells);
  const bool scatterMissing = 2 * missingInAll <= cells;
  const auto toPlace =
      static_cast<std::uint32_t>(scatterMissing ? missingInAll : cells - missingInAll);

  MissingTotals& totals = workspace.totals;
  totals.perTaxon.assign(std::size_t{rows} + 1, scatterMissing ? 0 : columns);
  totals.perCharacter.assign(std::size_t{columns} + 1, scatterMissing ? 0 : rows);
  totals.perTaxon[0] = 0;
  totals.perCharacter[0] = 0;
  workspace.taken.assign(wordsFor(cells), 0);

  // A draw that hits a taken cell changes nothing; staying free of branches keeps the placement
  // at the pace of the generator. Adding the all-ones word subtracts 1, for the "1" scattered
  // over a matrix of "?". The generator and the stores are held locally so that the stores
  // cannot alias the generator's state and keep it out of registers.
  const std::uint32_t step = scatterMissing ? 1U : ~0U;
  std::uint64_t* const taken = workspace.taken.data();
  std::uint32_t* const perTaxon = totals.perTaxon.data() + 1;
  std::uint32_t* const perCharacter = totals.perCharacter.data() + 1;
  RandomGenerator local = random;
  for (std::uint32_t placed = 0; placed < toPlace;) {
    const std::uint32_t taxon = local.below(rows);
    const std::uint32_t character = local.below(columns);
    const std::uint64_t cell = std::uint64_t{taxon} * columns + character;
    std::uint64_t& word = taken[cell / kWordBits];
    const std::uint64_t bit = std::uint64_t{1} << (cell % kWordBits);
    const auto fresh = static_cast<std::uint32_t>((word & bit) == 0);
    word |= bit;
    placed += fresh;
    perTaxon[taxon] += fresh * step;
    perCharacter[character] += fresh * step;
  }
  random = local;
}

void placeRowByRow(int taxonCount, int characterCount, std::uint32_t missing,
                   RandomGenerator& random, PlacementWorkspace& workspace) {
  const auto rows = static_cast<std::uint32_t>(taxonCount);
  const auto columns = static_cast<std::uint32_t>(characterCount);
  std::uint64_t cellsLeft = std::uint64_t{rows} * columns;
  assert(missing <= cellsLeft);
  std::uint64_t missingLeft = std::min<std::uint64_t>(missing, cellsLeft);

  MissingTotals& totals = workspace.totals;
  totals.perTaxon.assign(std::size_t{rows} + 1, 0);
  totals.perCharacter.assign(std::size_t{columns} + 1, 0);
  const std::size_t words = wordsFor(columns);
  workspace.taken.assign(words, 0);
  std::uint64_t* const taken = workspace.taken.data();
  // A column's count reaches at most the number of rows.
  const auto planes = static_cast<std::size_t>(std::bit_width(rows));
  workspace.counterPlanes.assign(planes * words, 0);
  std::uint64_t* const counters = workspace.counterPlanes.data();
  workspace.carries.assign(words, 0);
  std::uint64_t* const carries = workspace.carries.data();
  const std::uint64_t lastWordColumns = columns % kWordBits == 0
                                            ? ~std::uint64_t{0}
                                            : (std::uint64_t{1} << (columns % kWordBits)) - 1;

  // A row of many cells to place only sets bits as it draws, a store per draw into the totals
  // costing more than the draw; its "?" (its bits, or the bits it leaves clear when it scatters
  // the "1") are then added to the counters. That pass costs planes x words whatever the row
  // holds, so a row of few cells adds each to its column's total as it is drawn instead. Rows
  // that scatter the "1" that way take their "?" off a count of such rows, added to every
  // column at the end.
  std::uint32_t* const perCharacter = totals.perCharacter.data() + 1;
  const std::size_t countersPass = planes * words;
  bool countersUsed = false;
  std::uint32_t rowsOfMissing = 0;
  RandomGenerator local = random;
  for (std::uint32_t taxon = 1; taxon <= rows; ++taxon) {
    const std::uint32_t inRow = hypergeometric(cellsLeft, columns, missingLeft, local);
    cellsLeft -= columns;
    missingLeft -= inRow;
    totals.perTaxon[taxon] = inRow;
    const bool scatterMissing = 2 * inRow <= columns;
    const std::uint32_t toPlace = scatterMissing ? inRow : columns - inRow;
    if (toPlace == 0) {
      rowsOfMissing += scatterMissing ? 0U : 1U;
      continue;
    }
    std::fill(taken, taken + words, 0);
    std::uint32_t placed = 0;
    if (toPlace < countersPass) {
      const std::uint32_t step = scatterMissing ? 1U : ~0U;
      rowsOfMissing += scatterMissing ? 0U : 1U;
      local.drawBelowWhile(columns, [&](std::uint32_t character) {
        std::uint64_t& word = taken[character / kWordBits];
        const std::uint32_t at = character % kWordBits;
        const auto fresh = static_cast<std::uint32_t>(((word >> at) & 1) ^ 1);
        placed += fresh;
        perCharacter[character] += fresh * step;
        word |= std::uint64_t{1} << at;
        return placed < toPlace;
      });
      continue;
    }
    local.drawBelowWhile(columns, [&](std::uint32_t character) {
      std::uint64_t& word = taken[character / kWordBits];
      const std::uint32_t at = character % kWordBits;
      placed += static_cast<std::uint32_t>(((word >> at) & 1) ^ 1);
      word |= std::uint64_t{1} << at;
      return placed < toPlace;
    });
    // The carries ripple through every plane a word-wide step at a time: a loop the compiler
    // turns into vector steps, where stopping at each word's last carry would be a branch
    // mispredicted about once a word.
    countersUsed = true;
    const std::uint64_t flip = scatterMissing ? 0 : ~std::uint64_t{0};
    for (std::size_t w = 0; w < words; ++w) carries[w] = taken[w] ^ flip;
    carries[words - 1] &= lastWordColumns;
    for (std::size_t plane = 0; plane < planes; ++plane) {
      std::uint64_t* const counter = counters + plane * words;
      for (std::size_t w = 0; w < words; ++w) {
        const std::uint64_t next = counter[w] & carries[w];
        counter[w] ^= carries[w];
        carries[w] = next;
      }
    }
  }
  if (rowsOfMissing != 0) {
    for (std::uint32_t character = 0; character < columns; ++character) {
      perCharacter[character] += rowsOfMissing;
    }
  }
  for (std::size_t plane = 0; countersUsed && plane < planes; ++plane) {
    const std::uint64_t* const bits = counters + plane * words;
    for (std::uint32_t character = 0; character < columns; ++character) {
      perCharacter[character] +=
          static_cast<std::uint32_t>((bits[character / kWordBits] >> (character % kWordBits)) & 1)
          << plane;
    }
  }
  random = local;
}

void placeMissingAtRandom(int taxonCount, int characterCount, std::uint32_t missing,
                          RandomGenerator& random, PlacementWorkspace& workspace) {
  const std::uint64_t cells =
      static_cast<std::uint64_t>(taxonCount) * static_cast<std::uint64_t>(characterCount);
  if (cells <= kWholeMatrixCells) {
    placeInWholeMatrix(taxonCount, characterCount, missing, random, workspace);
  } else {
    placeRowByRow(taxonCount, characterCount, missing, random, workspace);
  }
}

int pValueDecimals(std::uint32_t replicates) {
  int digits = 1;
  for (std::uint32_t rest = replicates / 10; rest != 0; rest /= 10) ++digits;
  return std::max(digits, 3);
}

unsigned randomisationThreads(unsigned requested, int taxonCount, int characterCount,
                              std::uint32_t missing, std::uint32_t replicates) {
  unsigned threads = requested;
  if (threads == 0) {
    threads = usableCores();
    const std::uint64_t cells =
        static_cast<std::uint64_t>(taxonCount) * static_cast<std::uint64_t>(characterCount);
    const std::uint64_t present = cells - std::min<std::uint64_t>(missing, cells);
    const std::uint64_t work = std::min<std::uint64_t>(missing, present) +
                               static_cast<std::uint64_t>(taxonCount) + cells / kWordBits;
    if (work * replicates < kDrawsWorthAThread) threads = 1;
  }
  return std::max(1U, std::min<unsigned>(threads, std::max(replicates, 1U)));
}

RandomisationResult randomise(const RandomisationSetup& setup, const ReplicateProgress& progress) {
  const std::uint32_t replicates = setup.replicates;
  RandomisationResult result;
  result.replicates = replicates;
  result.seed = setup.seed;
  result.matrixSums.resize(replicates);
  result.taxonSums.resize(replicates);
  result.characterSums.resize(replicates);

  const auto record = [&](std::uint32_t r, const ConcentrationSums& sums) {
    result.matrixSums[r - 1] = sums.matrix;
    result.taxonSums[r - 1] = sums.taxon;
    result.characterSums[r - 1] = sums.character;
  };

  const unsigned threads = std::max(1U, std::min<unsigned>(setup.threads, replicates));
  if (threads <= 1) {
    PlacementWorkspace workspace;
    for (std::uint32_t r = 1; r <= replicates; ++r) {
      if (cancelled(setup)) break;
      record(r, replicateSums(setup, r, workspace));
      if (progress) progress(r);
    }
  } else {
    ReplicateQueue queue(replicates);
    std::vector<PlacementWorkspace> workspaces(threads);
    std::vector<std::thread> workers;
    workers.reserve(threads);
    const auto work = [&](PlacementWorkspace& workspace) {
      for (std::uint32_t r = queue.take(); r != 0; r = queue.take()) {
        if (cancelled(setup)) {
          queue.abandon();
          break;
        }
        record(r, replicateSums(setup, r, workspace));
        queue.finish(r);
      }
    };
    for (PlacementWorkspace& workspace : workspaces) {
      try {
        workers.emplace_back(work, std::ref(workspace));
      } catch (const std::system_error&) {
        break;  // fewer threads than asked for: those started take every replicate
      }
    }
    // With no thread to be had, this thread does the work itself.
    if (workers.empty()) work(workspaces.front());
    const auto joinAll = [&] {
      for (std::thread& worker : workers) worker.join();
    };
    try {
      for (std::uint32_t r = 1; r <= replicates; ++r) {
        queue.waitFor(r);
        if (progress) progress(r);
      }
    } catch (...) {
      // The progress cancels the test: the threads stop after the replicates they hold.
      queue.cancel();
      joinAll();
      throw;
    }
    joinAll();
  }

  const std::uint64_t rows = static_cast<std::uint64_t>(setup.taxonCount);
  const std::uint64_t columns = static_cast<std::uint64_t>(setup.characterCount);
  const std::uint64_t rowMates = columns == 0 ? 0 : columns - 1;
  const std::uint64_t columnMates = rows == 0 ? 0 : rows - 1;
  const std::uint64_t cells = rows * columns;
  result.matrix = indexResult(setup.observed.matrix, setup.missing, rowMates + columnMates, cells);
  result.taxon = indexResult(setup.observed.taxon, setup.missing, rowMates, cells);
  result.character = indexResult(setup.observed.character, setup.missing, columnMates, cells);
  result.matrix.count = countReaching(result.matrixSums, setup.observed.matrix);
  result.taxon.count = countReaching(result.taxonSums, setup.observed.taxon);
  result.character.count = countReaching(result.characterSums, setup.observed.character);
  return result;
}

void writeRandomisationResults(ReportFile& report, const RandomisationResult& result) {
  report.endLine().text("*** Distribution of Missing Entries in Original Data ***").endLine();
  report.endLine();
  writeIndexLine(report, "Matrix Concentration", result.matrix, result.replicates);
  report.endLine();
  writeIndexLine(report, "Taxon Concentration", result.taxon, result.replicates);
  report.endLine();
  writeIndexLine(report, "Character Concentration", result.character, result.replicates);
  report.endLine();
}

void runRandomisationTest(AnalysisContext& context, const ReplicateProgress& progress) {
  if (context.startedRandomisation) {
    const std::shared_ptr<StartedRandomisation> started = std::move(context.startedRandomisation);
    context.randomisation = started->finish(progress);
    writeRandomisationResults(context.reportFile, *context.randomisation);
    return;
  }
  RandomisationSetup setup;
  setup.taxonCount = context.taxonCount;
  setup.characterCount = context.characterCount;
  setup.missing = context.originalCensus.totalMissing;
  // Compared as whole numbers, so that a replicate equal to the observed value always counts.
  setup.observed = sumsFromIndices(context.concentration, setup.missing);
  setup.replicates = std::clamp(context.replicates, 1U, kMaxReplicates);
  setup.seed = context.seed ? *context.seed : context.clock.seed();
  setup.threads = randomisationThreads(context.threads, setup.taxonCount, setup.characterCount,
                                       setup.missing, setup.replicates);
  context.randomisation = randomise(setup, progress);
  writeRandomisationResults(context.reportFile, *context.randomisation);
}

StartedRandomisation::StartedRandomisation(const RandomisationSetup& setup) : setup_(setup) {
  setup_.cancelled = &cancelled_;
  thread_ = std::thread([this] {
    RandomisationResult result;
    std::exception_ptr failure;
    try {
      result = randomise(setup_, [this](std::uint32_t finished) {
        {
          const std::lock_guard<std::mutex> lock(mutex_);
          finished_ = finished;
        }
        changed_.notify_all();
      });
    } catch (...) {
      failure = std::current_exception();
    }
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      result_ = std::move(result);
      failure_ = failure;
      done_ = true;
    }
    changed_.notify_all();
  });
}

StartedRandomisation::~StartedRandomisation() {
  cancelled_.store(true, std::memory_order_relaxed);
  if (thread_.joinable()) thread_.join();
}

RandomisationResult StartedRandomisation::finish(const ReplicateProgress& progress) {
  std::uint32_t told = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [&] { return done_ || finished_ > told; });
    const std::uint32_t finished = finished_;
    const bool done = done_;
    lock.unlock();
    for (; told < finished; ++told) {
      if (progress) progress(told + 1);
    }
    lock.lock();
    if (done && told == finished_) break;
  }
  lock.unlock();
  thread_.join();
  if (failure_) std::rethrow_exception(failure_);
  return std::move(result_);
}

void startRandomisationTest(AnalysisContext& context) {
  const MissingCensus& census = context.originalCensus;
  RandomisationSetup setup;
  setup.taxonCount = context.taxonCount;
  setup.characterCount = context.characterCount;
  setup.missing = census.totalMissing;
  setup.observed = concentrationSums(census.missingPerTaxon, census.missingPerCharacter,
                                     context.taxonCount, context.characterCount);
  setup.replicates = std::clamp(context.replicates, 1U, kMaxReplicates);
  setup.seed = context.seed ? *context.seed : context.clock.seed();
  setup.threads = randomisationThreads(context.threads, setup.taxonCount, setup.characterCount,
                                       setup.missing, setup.replicates);
  try {
    context.startedRandomisation = std::make_shared<StartedRandomisation>(setup);
  } catch (const std::system_error&) {
    context.startedRandomisation.reset();  // no thread to be had: the test runs in its turn
  }
}

}  // namespace qelta
