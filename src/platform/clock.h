// The clock: the local date and time of the report header, and a seed for the random source.
// Each system provides SystemClock in clock_<os>.cpp: the local time from its own thread-safe
// conversion of the time (localtime_r, localtime_s).
#pragma once

#include <cstdint>

namespace qelta {

struct LocalTime {
  int day;
  int month;
  int year;
  int hour;
  int minute;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual LocalTime now() = 0;
  virtual std::uint64_t seed() = 0;
};

// The machine's clock in its local time zone.
class SystemClock final : public Clock {
 public:
  LocalTime now() override;
  std::uint64_t seed() override;
};

}  // namespace qelta
