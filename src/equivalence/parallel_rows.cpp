// Rows on worker threads, taken in order through a ring of slots.
#include "equivalence/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/address_wait.h"

namespace qelta {

namespace {

// Finished rows that may wait for the rows before them, per thread.
constexpr int kSlotsPerThread = 8;
// A "made" word that names no row.
constexpr int kNoRow = std::numeric_limits<int>::min();

// Rows are small work, so the ring is kept with atomics, one pair per slot: the row last made in
// it and the row last taken from it. A thread sleeps only when it has to wait, on the one slot it
// waits for, so taking a row wakes at most the one worker that waits to reuse its slot (a count
// shared by all slots would wake every worker for every row taken).
class RowRing {
 public:
  RowRing(int count, unsigned threads)
      : count_(count),
        slots_(static_cast<std::size_t>(kSlotsPerThread) * threads),
        made_(slots_.size()),
        taken_(slots_.size()) {
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
      made_[slot].store(0, std::memory_order_relaxed);
      // As if the row a whole ring before the first in this slot had been taken.
      taken_[slot].store(static_cast<int>(slot) + 1 - size(), std::memory_order_relaxed);
    }
  }

  // The next row to make, from 1, once its slot is free; 0 when none is left or work stopped.
  int claim() {
    const int row = next_.fetch_add(1, std::memory_order_relaxed);
    if (row > count_) return 0;
    std::atomic<int>& taken = taken_[index(row)];
    for (int now = taken.load(std::memory_order_acquire); now < row - size();
         now = taken.load(std::memory_order_acquire)) {
      if (stopped_.load(std::memory_order_acquire)) return 0;
      waitWhileEqual(taken, now);
    }
    return stopped_.load(std::memory_order_acquire) ? 0 : row;
  }

  MadeRow& slot(int row) { return slots_[index(row)]; }

  void finish(int row) {
    std::atomic<int>& made = made_[index(row)];
    made.store(row, std::memory_order_release);
    wakeOne(made);
  }

  // The row after `taken`, once made; nullptr when work stopped.
  MadeRow* waitForNext(int taken) {
    const int row = taken + 1;
    std::atomic<int>& made = made_[index(row)];
    for (int now = made.load(std::memory_order_acquire); now != row;
         now = made.load(std::memory_order_acquire)) {
      if (stopped_.load(std::memory_order_acquire)) return nullptr;
      waitWhileEqual(made, now);
    }
    return &slots_[index(row)];
  }

  void release(int row) {
    std::atomic<int>& taken = taken_[index(row)];
    taken.store(row, std::memory_order_release);
    wakeOne(taken);
  }

  // Wakes every waiting thread, each seeing the stop; the first failure is kept. The slots'
  // words are changed after the stop is set, so whoever wakes on them sees it. A slot's "made"
  // word is set to a value no row has, never moved back by one: the taker may have read the
  // value a step back just before the last row made there, and would sleep on it for good.
  void stop(std::exception_ptr failure) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = failure;
    }
    stopped_.store(true, std::memory_order_release);
    for (std::size_t slot = 0; slot < slots_.size(); ++slot) {
      taken_[slot].fetch_add(1, std::memory_order_release);
      wakeAll(taken_[slot]);
      made_[slot].store(kNoRow, std::memory_order_release);
      wakeAll(made_[slot]);
    }
  }

  std::exception_ptr failure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

 private:
  int size() const { return static_cast<int>(slots_.size()); }
  std::size_t index(int row) const { return static_cast<std::size_t>((row - 1) % size()); }

  const int count_;
  std::vector<MadeRow> slots_;
  // Per slot, the number of the row last made in it (0 before the first).
  std::vector<std::atomic<int>> made_;
  // Per slot, the number of the row last taken from it.
  std::vector<std::atomic<int>> taken_;
  std::atomic<int> next_{1};
  std::atomic<bool> stopped_{false};
  std::mutex mutex_;
  std::exception_ptr failure_;
};

}  // namespace

void makeRowsInOrder(int count, unsigned threads, const MakeRow& make, const TakeRow& take) {
  threads = std::max(1U, std::min(threads, static_cast<unsigned>(std::max(count, 1))));
  if (threads == 1) {
    MadeRow row;
    for (int i = 1; i <= count; ++i) {
      make(i, 0, row);
      take(row);
    }
    return;
  }

  RowRing ring(count, threads);
  const auto work = [&](unsigned worker) {
    try {
      for (int row = ring.claim(); row != 0; row = ring.claim()) {
        make(row, worker, ring.slot(row));
        ring.finish(row);
      }
    } catch (...) {
      ring.stop(std::current_exception());
    }
  };
  std::vector<std::thread> workers;
  workers.reserve(threads);
  for (unsigned worker = 0; worker < threads; ++worker) {
    try {
      workers.emplace_back(work, worker);
    } catch (const std::system_error&) {
      break;  // fewer threads than asked for: those started make every row
    }
  }
  if (workers.empty()) {
    MadeRow row;
    for (int i = 1; i <= count; ++i) {
      make(i, 0, row);
      take(row);
    }
    return;
  }

  std::exception_ptr failure;
  for (int taken = 0; taken < count; ++taken) {
    MadeRow* row = ring.waitForNext(taken);
    if (row == nullptr) break;
    try {
      take(*row);
    } catch (...) {
      failure = std::current_exception();
      ring.stop(failure);
      break;
    }
    ring.release(taken + 1);
  }
  for (std::thread& worker : workers) worker.join();
  if (!failure) failure = ring.failure();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qelta
