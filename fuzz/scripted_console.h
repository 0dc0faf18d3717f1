// The fuzzer's console: typed lines come from a short script and everything shown is dropped.
// Once the script is used up every read reports that input has ended, so a run that keeps
// asking is abandoned instead of waiting for ever.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/console.h"

namespace qelta::fuzz {

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> lines) : lines_(std::move(lines)) {}

  void clearScreen() override {}
  void openRegion(const Region&) override {}
  void write(std::string_view) override {}
  void endLine() override {}
  LineStatus readLine(std::string& line, std::size_t keep) override {
    if (next_ == lines_.size()) return LineStatus::Ended;
    const std::string& typed = lines_[next_++];
    line.assign(typed, 0, keep);
    return LineStatus::Read;
  }
  bool redrawsInPlace() const override { return false; }

 private:
  std::vector<std::string> lines_;
  std::size_t next_ = 0;
};

// The same moment and seed on every run, so that a finding replays exactly.
class FixedClock final : public Clock {
 public:
  LocalTime now() override { return LocalTime{5, 3, 1996, 9, 7}; }
  std::uint64_t seed() override { return 12345; }
};

}  // namespace qelta::fuzz
