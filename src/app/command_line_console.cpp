// The silent console of a command-line run.
#include "app/command_line_console.h"

#include "console/break_key.h"

namespace qelta {

namespace {

// A message and its line about the break key; anything older is of no more use.
constexpr std::size_t kKeptLines = 4;
// The longest line kept: a message is short, and progress counters must not pile up.
constexpr std::size_t kKeptLineLength = 1024;

}  // namespace

void CommandLineConsole::clearScreen() {
  checkBreakKey();
}

void CommandLineConsole::openRegion(const Region&) {
  checkBreakKey();
}

void CommandLineConsole::write(std::string_view text) {
  checkBreakKey();
  line_.append(text.substr(0, kKeptLineLength - std::min(kKeptLineLength, line_.size())));
}

void CommandLineConsole::endLine() {
  checkBreakKey();
  lines_.push_back(std::move(line_));
  line_.clear();
  if (lines_.size() > kKeptLines) lines_.pop_front();
}

LineStatus CommandLineConsole::readLine(std::string& line, std::size_t) {
  checkBreakKey();
  line.clear();
  return LineStatus::Ended;
}

std::vector<std::string> CommandLineConsole::takeLines() {
  std::vector<std::string> taken(lines_.begin(), lines_.end());
  lines_.clear();
  return taken;
}

}  // namespace qelta
