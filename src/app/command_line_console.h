// The console of a command-line run: no screen, nothing read from standard input. The phases
// still write their dialogue texts to it, and they are dropped; a phase that asks gets the
// command line's answer; the break key is honoured at every write.
#pragma once

#include <string>

#include "platform/console.h"

namespace qelta {

class CommandLineConsole final : public Console {
 public:
  // The line every question gets from now on.
  void setAnswer(std::string answer) { answer_ = std::move(answer); }

  void clearScreen() override;
  void openRegion(const Region& region) override;
  void write(std::string_view text) override;
  void endLine() override;
  LineStatus readLine(std::string& line, std::size_t keep) override;
  bool redrawsInPlace() const override { return false; }

 private:
  std::string answer_;
};

}  // namespace qelta
