// Waiting on an atomic word on Windows (8 and later): WaitOnAddress, which compares the word
// with the value and sleeps in one step, so no wake-up between the two is lost.
#include <windows.h>

#include <atomic>

#include "platform/address_wait.h"

namespace qelta {

static_assert(sizeof(std::atomic<int>) == sizeof(int) && std::atomic<int>::is_always_lock_free,
              "an atomic int is a plain int in memory");

void waitWhileEqual(const std::atomic<int>& word, int value) {
  if (word.load(std::memory_order_acquire) != value) return;
  WaitOnAddress(const_cast<std::atomic<int>*>(&word), &value, sizeof value, INFINITE);
}

void wakeOne(std::atomic<int>& word) {
  WakeByAddressSingle(&word);
}

void wakeAll(std::atomic<int>& word) {
  WakeByAddressAll(&word);
}

}  // namespace qelta
