// A clock for tests that always tells the same time and gives the same seed.
#pragma once

#include "platform/clock.h"

namespace qelta::testing {

class FixedClock final : public Clock {
 public:
  explicit FixedClock(LocalTime time = {5, 3, 1996, 9, 7}, std::uint64_t seed = 12345)
      : time_(time), seed_(seed) {}
  LocalTime now() override { return time_; }
  std::uint64_t seed() override { return seed_; }

 private:
  LocalTime time_;
  std::uint64_t seed_;
};

}  // namespace qelta::testing
