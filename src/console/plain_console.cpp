// Plain console: regions become fresh lines, clearing does nothing.
#include "console/plain_console.h"

#include "console/break_key.h"

namespace qelta {

void PlainConsole::startFreshLine() {
  if (!atLineStart_) endLine();
}

void PlainConsole::clearScreen() {
  checkBreakKey();
  startFreshLine();
}

void PlainConsole::openRegion(const Region&) {
  checkBreakKey();
  startFreshLine();
}

void PlainConsole::write(std::string_view text) {
  checkBreakKey();
  if (text.empty()) return;
  std::fwrite(text.data(), 1, text.size(), output_);
  atLineStart_ = text.back() == '\n';
}

void PlainConsole::endLine() {
  checkBreakKey();
  std::fputc('\n', output_);
  std::fflush(output_);
  atLineStart_ = true;
}

LineStatus PlainConsole::readLine(std::string& line, std::size_t keep) {
  std::fflush(output_);
  line.clear();
  bool any = false;
  {
    BreakableWait wait;
    for (int c = std::fgetc(input_); c != EOF; c = std::fgetc(input_)) {
      any = true;
      if (c == '\n') break;
      if (line.size() < keep) line += static_cast<char>(c);
    }
  }
  if (!any) return LineStatus::Ended;
  // A line typed on a DOS keyboard or piped from a DOS file ends with CR LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  write(line);
  endLine();
  return LineStatus::Read;
}

}  // namespace qelta
