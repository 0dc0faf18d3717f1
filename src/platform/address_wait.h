// Sleeping on an atomic word until it changes, and waking those who sleep on it: what
// std::atomic's wait and notify do, through the system where the standard library cannot be
// relied on. Each system provides, in address_wait_<os>.cpp:
//   - POSIX: std::atomic's own wait and notify (a futex on Linux);
//   - Windows: WaitOnAddress and WakeByAddressSingle / WakeByAddressAll, since the wait and
//     notify of MinGW's GCC 12 library can lose a wake-up between threads and leave a waiter
//     asleep for good.
#pragma once

#include <atomic>

namespace qelta {

// Returns once `word` may hold another value than `value` (at once if it does already); it may
// also return without a change, so callers look again.
void waitWhileEqual(const std::atomic<int>& word, int value);
void wakeOne(std::atomic<int>& word);
void wakeAll(std::atomic<int>& word);

}  // namespace qelta
