// The plain face of the console, for pipes, files and dumb terminals: text in the order it is
// written, no control sequences, answers read line by line from standard input and echoed so
// that a log reads like the dialogue.
#pragma once

#include <cstdio>

#include "platform/console.h"

namespace qelta {

class PlainConsole final : public Console {
 public:
  PlainConsole(std::FILE* input, std::FILE* output) : input_(input), output_(output) {}

  void clearScreen() override;
  void openRegion(const Region& region) override;
  void write(std::string_view text) override;
  void endLine() override;
  LineStatus readLine(std::string& line, std::size_t keep) override;
  bool redrawsInPlace() const override { return false; }

 private:
  void startFreshLine();

  std::FILE* input_;
  std::FILE* output_;
  bool atLineStart_ = true;
};

}  // namespace qelta
