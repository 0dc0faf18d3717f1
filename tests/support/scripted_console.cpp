// Scripted console for tests, benchmarks and the fuzzer.
#include "support/scripted_console.h"

namespace qelta::testing {

void ScriptedConsole::openRegion(const Region& region) {
  // Returning before both the screen model and the transcript keeps the two in step: either both
  // record the change or neither does.
  if (silent_) return;
  screen_.openRegion(region);
  if (region == kPromptArea) {
    transcript_ += "[prompt]";
  } else if (region == kAnswerWindow) {
    transcript_ += "[answer]";
  } else if (region == kCounterArea) {
    transcript_ += "[counter]";
  } else if (region == kWholeScreen) {
    transcript_ += "[screen]";
  } else {
    // A region without a name of its own is shown by its corners, so a test can still tell which
    // one was opened.
    transcript_ += "[region " + std::to_string(region.left) + "," + std::to_string(region.top) +
                   "-" + std::to_string(region.right) + "," + std::to_string(region.bottom) + "]";
  }
}

LineStatus ScriptedConsole::readLine(std::string& line, std::size_t keep) {
  // This check must precede front(), which is undefined on an empty deque.
  if (lines_.empty()) return LineStatus::Ended;
  std::string typed = std::move(lines_.front());
  lines_.pop_front();
  // A silent console still uses up its script; just the echo is left out.
  if (!silent_) {
    transcript_ += typed;
    transcript_ += '\n';
    screen_.write(typed);
    screen_.endLine();
  }
  // The echo shows the whole line, but the caller gets at most `keep` characters: "abcdef" with 3
  // gives "abc", and the rest is not kept for the next read.
  line = typed.substr(0, keep);
  return LineStatus::Read;
}

std::string ScriptedConsole::dialogue() const {
  const auto at = transcript_.find("[prompt]");
  // A transcript without a prompt gives an empty string, since substr would throw if handed npos.
  return at == std::string::npos ? std::string() : transcript_.substr(at);
}

}  // namespace qelta::testing
