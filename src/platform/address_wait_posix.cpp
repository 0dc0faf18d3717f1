// Waiting on an atomic word on POSIX systems: the standard library's own wait and notify.
#include <atomic>

#include "platform/address_wait.h"

namespace qelta {

void waitWhileEqual(const std::atomic<int>& word, int value) {
  word.wait(value, std::memory_order_acquire);
}

void wakeOne(std::atomic<int>& word) {
  word.notify_one();
}

void wakeAll(std::atomic<int>& word) {
  word.notify_all();
}

}  // namespace qelta
