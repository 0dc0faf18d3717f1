// The plain face of the console, for pipes, files, dumb terminals and windows too small for the
// screen: text in the order it is written, no control sequences, answers read line by line from
// standard input. Answers from a pipe or a file are echoed so that a log reads like the
// dialogue; on a terminal, which has echoed the typed line itself, they are not shown twice.
#pragma once

#include <cstdio>

#include "platform/console.h"

namespace qelta {

class PlainConsole final : public Console {
 public:
  enum class Echo { Answers, None };

  PlainConsole(std::FILE* input, std::FILE* output, Echo echo = Echo::Answers)
      : input_(input), output_(output), echo_(echo) {}

  void clearScreen() override;
  void openRegion(const Region& region) override;
  void write(std::string_view text) override;
  void endLine() override;
  LineStatus readLine(std::string& line, std::size_t keep) override;
  LineStatus readLineNotingCut(std::string& line, std::size_t keep, bool& cut) override;
  LineStatus readLineAfterBlanks(std::string& line, std::size_t keep) override;
  bool redrawsInPlace() const override { return false; }

 private:
  void startFreshLine();
  LineStatus readTypedLine(std::string& line, std::size_t keep, bool passOverBlanks,
                           bool* cut = nullptr);

  std::FILE* input_;
  std::FILE* output_;
  Echo echo_;
  bool atLineStart_ = true;
};

}  // namespace qelta
