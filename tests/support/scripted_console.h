// A console for tests: answers come from a script of typed lines, and everything shown is kept
// in a transcript. Region changes appear in the transcript as [screen], [prompt], [answer] and
// [counter]; typed lines are echoed followed by a line end, as a terminal shows them.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/console.h"

namespace qelta::testing {

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> lines = {})
      : lines_(lines.begin(), lines.end()) {}

  void clearScreen() override { transcript_ += "[screen]"; }
  void openRegion(const Region& region) override;
  void write(std::string_view text) override { transcript_ += text; }
  void endLine() override { transcript_ += '\n'; }
  LineStatus readLine(std::string& line, std::size_t keep) override;
  bool redrawsInPlace() const override { return redraws_; }

  void setRedrawsInPlace(bool redraws) { redraws_ = redraws; }
  const std::string& transcript() const { return transcript_; }
  // The transcript from the first [prompt] on, without the banner.
  std::string dialogue() const;
  std::size_t linesLeft() const { return lines_.size(); }

 private:
  std::deque<std::string> lines_;
  std::string transcript_;
  bool redraws_ = false;
};

}  // namespace qelta::testing
