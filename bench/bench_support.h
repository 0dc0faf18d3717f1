// What the benchmarks share: a console that answers from a short script and shows nothing,
// and a clock that stands still.
#pragma once

#include <deque>
#include <string>

#include "platform/clock.h"
#include "platform/console.h"

namespace qelta::bench {

// The largest matrix the fixed store of old held: the size below which nothing may get slower.
inline constexpr int kLegacyTaxa = 99;
inline constexpr int kLegacyCharacters = 600;

class AnsweringConsole final : public Console {
 public:
  explicit AnsweringConsole(std::deque<std::string> answers = {}, bool redraws = true)
      : answers_(std::move(answers)), redraws_(redraws) {}
  void clearScreen() override {}
  void openRegion(const Region&) override {}
  void write(std::string_view) override {}
  void endLine() override {}
  LineStatus readLine(std::string& line, std::size_t keep) override {
    if (answers_.empty()) return LineStatus::Ended;
    line = answers_.front().substr(0, keep);
    answers_.pop_front();
    return LineStatus::Read;
  }
  bool redrawsInPlace() const override { return redraws_; }

 private:
  std::deque<std::string> answers_;
  bool redraws_;
};

class StillClock final : public Clock {
 public:
  LocalTime now() override { return LocalTime{5, 3, 1996, 9, 7}; }
  std::uint64_t seed() override { return 12345; }
};

}  // namespace qelta::bench
