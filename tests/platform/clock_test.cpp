// The machine's clock: the date and time of the report header in the local time zone, and a
// seed that differs from one moment to the next.
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>
#include <thread>

namespace qelta {
namespace {

// Sets the time zone for the life of the object, then puts the old one back.
class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    setenv("TZ", zone, 1);
    tzset();
  }
  TimeZone(const TimeZone&) = delete;
  TimeZone& operator=(const TimeZone&) = delete;
  ~TimeZone() {
    if (old_) {
      setenv("TZ", old_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> old_;
};

struct Moment {
  int day, month, year, hour, minute;
  friend bool operator==(const Moment&, const Moment&) = default;
};

// The civil date and time of now, `offset` hours east of UTC, by the calendar of the library.
Moment civilNow(int offset) {
  using namespace std::chrono;
  const auto now = floor<minutes>(system_clock::now()) + hours(offset);
  const auto day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  return {static_cast<int>(static_cast<unsigned>(date.day())),
          static_cast<int>(static_cast<unsigned>(date.month())), static_cast<int>(date.year()),
          static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count())};
}

TEST(SystemClockTest, TellsTheLocalDateAndTime) {
  // A zone far from UTC, so that the hour, and often the day, differ from UTC's.
  const struct {
    const char* zone;
    int offset;
  } zones[] = {{"UTC0", 0}, {"XST-13", 13}, {"YST11", -11}};
  for (const auto& [zone, offset] : zones) {
    SCOPED_TRACE(zone);
    const TimeZone local(zone);
    SystemClock clock;
    // A minute may turn between the two readings: then they are taken again.
    for (int attempt = 0; attempt < 3; ++attempt) {
      const Moment before = civilNow(offset);
      const LocalTime told = clock.now();
      if (civilNow(offset) != before) continue;
      EXPECT_EQ((Moment{told.day, told.month, told.year, told.hour, told.minute}), before);
      break;
    }
  }
}

TEST(SystemClockTest, SeedsDifferFromMomentToMoment) {
  SystemClock clock;
  const std::uint64_t first = clock.seed();
  std::this_thread::sleep_for(std::chrono::milliseconds(2));
  EXPECT_NE(clock.seed(), first);
}

}  // namespace
}  // namespace qelta
