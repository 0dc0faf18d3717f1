// Rows on worker threads, taken in order through a ring of slots.
#include "equivalence/parallel_rows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/address_wait.h"

namespace qelta {

namespace {

// Finished rows that may wait for the rows before them, per thread.
constexpr int kSlotsPerThread = 8;

// Rows are small work, so the ring is kept with atomics: a thread sleeps only when it has to
// wait, and is woken through the value it waits on.
class RowRing {
 public:
  RowRing(int count, unsigned threads)
      : count_(count),
        slots_(static_cast<std::size_t>(kSlotsPerThread) * threads),
        made_(slots_.size()) {
    for (std::atomic<int>& made : made_) made.store(0, std::memory_order_relaxed);
  }

  // The next row to make, from 1, once its slot is free; 0 when none is left or work stopped.
  int claim() {
    const int row = next_.fetch_add(1, std::memory_order_relaxed);
    if (row > count_) return 0;
    for (int taken = taken_.load(std::memory_order_acquire); row - taken > size();
         taken = taken_.load(std::memory_order_acquire)) {
      if (stopped_.load(std::memory_order_acquire)) return 0;
      waitWhileEqual(taken_, taken);
    }
    return stopped_.load(std::memory_order_acquire) ? 0 : row;
  }

  MadeRow& slot(int row) { return slots_[index(row)]; }

  void finish(int row) {
    std::atomic<int>& made = made_[index(row)];
    made.store(row, std::memory_order_release);
    wakeOne(made);
  }

  // The next row in order, once made; nullptr when work stopped.
  MadeRow* waitForNext() {
    const int row = taken_.load(std::memory_order_relaxed) + 1;
    std::atomic<int>& made = made_[index(row)];
    for (int now = made.load(std::memory_order_acquire); now != row;
         now = made.load(std::memory_order_acquire)) {
      if (stopped_.load(std::memory_order_acquire)) return nullptr;
      waitWhileEqual(made, now);
    }
    return &slots_[index(row)];
  }

  void release() {
    taken_.fetch_add(1, std::memory_order_release);
    wakeAll(taken_);
  }

  // Wakes every waiting thread, each seeing the stop; the first failure is kept.
  void stop(std::exception_ptr failure) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = failure;
    }
    stopped_.store(true, std::memory_order_release);
    taken_.fetch_add(size() + 1, std::memory_order_release);
    wakeAll(taken_);
    for (std::atomic<int>& made : made_) {
      made.fetch_sub(1, std::memory_order_release);
      wakeAll(made);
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
  // Per slot, the number of the row made in it (0 before the first).
  std::vector<std::atomic<int>> made_;
  std::atomic<int> next_{1};
  // The rows taken in order so far.
  std::atomic<int> taken_{0};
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
    MadeRow* row = ring.waitForNext();
    if (row == nullptr) break;
    try {
      take(*row);
    } catch (...) {
      failure = std::current_exception();
      ring.stop(failure);
      break;
    }
    ring.release();
  }
  for (std::thread& worker : workers) worker.join();
  if (!failure) failure = ring.failure();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace qelta
