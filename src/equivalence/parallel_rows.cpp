// Rows on worker threads, taken in order through a ring of slots.
#include "equivalence/parallel_rows.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace qelta {

namespace {

// Finished rows that may wait for the rows before them, per thread.
constexpr int kSlotsPerThread = 4;

class RowRing {
 public:
  RowRing(int count, unsigned threads)
      : count_(count),
        slots_(static_cast<std::size_t>(kSlotsPerThread) * threads),
        ready_(slots_.size(), false) {}

  // The next row to make, from 1, once its slot is free; 0 when none is left or work stopped.
  int claim() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (stopped_ || next_ > count_) return 0;
    const int row = next_++;
    changed_.wait(lock, [&] { return stopped_ || row - taken_ <= size(); });
    return stopped_ ? 0 : row;
  }

  EquivalenceRow& slot(int row) { return slots_[index(row)]; }

  void finish(int row) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ready_[index(row)] = true;
    }
    changed_.notify_all();
  }

  // The next row in order, once made; nullptr when work stopped.
  EquivalenceRow* waitForNext() {
    std::unique_lock<std::mutex> lock(mutex_);
    const int row = taken_ + 1;
    changed_.wait(lock, [&] { return stopped_ || ready_[index(row)]; });
    return stopped_ ? nullptr : &slots_[index(row)];
  }

  void release() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      ready_[index(taken_ + 1)] = false;
      ++taken_;
    }
    changed_.notify_all();
  }

  void stop(std::exception_ptr failure) {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      if (!failure_) failure_ = failure;
      stopped_ = true;
    }
    changed_.notify_all();
  }

  std::exception_ptr failure() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return failure_;
  }

 private:
  int size() const { return static_cast<int>(slots_.size()); }
  std::size_t index(int row) const { return static_cast<std::size_t>((row - 1) % size()); }

  const int count_;
  std::vector<EquivalenceRow> slots_;
  std::vector<bool> ready_;
  std::mutex mutex_;
  std::condition_variable changed_;
  int next_ = 1;
  int taken_ = 0;
  bool stopped_ = false;
  std::exception_ptr failure_;
};

}  // namespace

void makeRowsInOrder(int count, unsigned threads, const MakeRow& make, const TakeRow& take) {
  threads = std::max(1U, std::min(threads, static_cast<unsigned>(std::max(count, 1))));
  if (threads == 1) {
    EquivalenceRow row;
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
    EquivalenceRow row;
    for (int i = 1; i <= count; ++i) {
      make(i, 0, row);
      take(row);
    }
    return;
  }

  std::exception_ptr failure;
  for (int taken = 0; taken < count; ++taken) {
    EquivalenceRow* row = ring.waitForNext();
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
