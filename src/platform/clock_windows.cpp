// The machine's clock on Windows (localtime_s).
#include <time.h>

#include <chrono>
#include <ctime>

#include "platform/clock.h"

namespace qelta {

// Gives the local date and time to the minute, and a seed that is the raw tick count of a
// high-resolution clock.
LocalTime SystemClock::now() {
  const std::time_t seconds = std::time(nullptr);
  std::tm local{};
  // The destination comes first here, the reverse of localtime_r.
  localtime_s(&local, &seconds);
  return LocalTime{local.tm_mday, local.tm_mon + 1, local.tm_year + 1900, local.tm_hour,
                   local.tm_min};
}

std::uint64_t SystemClock::seed() {
  return static_cast<std::uint64_t>(
      std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace qelta
