// The machine's clock on POSIX systems (localtime_r).
#include "platform/clock.h"

#include <chrono>
#include <ctime>

namespace qelta {

// Splits the current time into local calendar fields, and separately takes a high-resolution tick
// count as a seed.
LocalTime SystemClock::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  localtime_r(&seconds, &local);
  // tm counts months from 0 and years from 1900.
  return LocalTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour,
                   local.tm_min};
}

std::uint64_t SystemClock::seed() {
  return static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace qelta
