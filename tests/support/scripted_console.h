// A console for tests, benchmarks and the fuzzer: answers come from a script of typed lines, and
// once the script is used up every read reports that input has ended, so a run that keeps asking
// is abandoned instead of waiting for ever. Everything shown is kept in a transcript: region
// changes appear as [screen], [prompt], [answer] and [counter]; typed lines are echoed followed
// by a line end, as a terminal shows them. The same output also goes to a screen model, for
// tests that look at where text stands on the screen. A silent console keeps nothing, so that
// benchmarks and the fuzzer measure the run and not the console.
#pragma once

#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "console/screen_model.h"
#include "platform/console.h"

namespace qelta::testing {

enum class Shown { Kept, Dropped };

class ScriptedConsole final : public Console {
 public:
  explicit ScriptedConsole(std::vector<std::string> lines = {}, Shown shown = Shown::Kept)
      : lines_(lines.begin(), lines.end()), silent_(shown == Shown::Dropped) {}
  static ScriptedConsole silent(std::vector<std::string> lines = {}) {
    return ScriptedConsole(std::move(lines), Shown::Dropped);
  }

  void clearScreen() override {
    if (silent_) return;
    transcript_ += "[screen]";
    screen_.clearScreen();
  }
  void openRegion(const Region& region) override;
  void write(std::string_view text) override {
    if (silent_) return;
    transcript_ += text;
    screen_.write(text);
  }
  void endLine() override {
    if (silent_) return;
    transcript_ += '\n';
    screen_.endLine();
  }
  LineStatus readLine(std::string& line, std::size_t keep) override;
  bool redrawsInPlace() const override { return redraws_; }
  bool isTerminalFace() const override { return terminalFace_; }

  void setRedrawsInPlace(bool redraws) { redraws_ = redraws; }
  void setTerminalFace(bool terminalFace) { terminalFace_ = terminalFace; }
  const std::string& transcript() const { return transcript_; }
  // The transcript from the first [prompt] on, without the banner.
  std::string dialogue() const;
  // The 80 x 25 screen as a terminal would show it now.
  const ScreenModel& screen() const { return screen_; }

 private:
  std::deque<std::string> lines_;
  std::string transcript_;
  ScreenModel screen_;
  bool silent_;
  bool redraws_ = false;
  bool terminalFace_ = false;
};

}  // namespace qelta::testing
