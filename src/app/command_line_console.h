// The console of a command-line run: no screen, nothing read from standard input. The phases
// still write their texts to it; it keeps the last few lines, so that a message the reader
// shows before it waits can be passed on to standard error, and drops the rest. The break key
// is honoured at every write.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"

namespace qelta {

class CommandLineConsole final : public Console {
 public:
  void clearScreen() override;
  void openRegion(const Region& region) override;
  void write(std::string_view text) override;
  void endLine() override;
  // No line ever comes: a command-line run has nothing to read.
  LineStatus readLine(std::string& line, std::size_t keep) override;
  bool redrawsInPlace() const override { return false; }

  // The lines completed since the last call (the last few of them), oldest first.
  std::vector<std::string> takeLines();

 private:
  std::deque<std::string> lines_;
  std::string line_;
};

}  // namespace qelta
