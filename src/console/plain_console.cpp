// Plain console: regions become fresh lines, clearing does nothing. A write that fails ends the
// program as a failed write (see endByFailedConsoleWrite).
#include "console/plain_console.h"

#include <cerrno>

#include "console/break_key.h"

namespace qelta {

namespace {

void mustHaveWritten(bool written) {
  if (!written) endByFailedConsoleWrite(errno != 0 ? errno : EIO);
}

}  // namespace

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
  mustHaveWritten(std::fwrite(text.data(), 1, text.size(), output_) == text.size());
  atLineStart_ = text.back() == '\n';
}

void PlainConsole::endLine() {
  checkBreakKey();
  mustHaveWritten(std::fputc('\n', output_) != EOF && std::fflush(output_) == 0);
  atLineStart_ = true;
}

LineStatus PlainConsole::readLine(std::string& line, std::size_t keep) {
  return readTypedLine(line, keep, false);
}

LineStatus PlainConsole::readLineNotingCut(std::string& line, std::size_t keep, bool& cut) {
  return readTypedLine(line, keep, false, &cut);
}

LineStatus PlainConsole::readLineAfterBlanks(std::string& line, std::size_t keep) {
  return readTypedLine(line, keep, true);
}

// The line is read a character at a time and only its kept part is held, however long it is.
LineStatus PlainConsole::readTypedLine(std::string& line, std::size_t keep, bool passOverBlanks,
                                       bool* cut) {
  mustHaveWritten(std::fflush(output_) == 0);
  line.clear();
  bool any = false;
  std::size_t dropped = 0;
  int lastDropped = 0;
  bool inBlanks = passOverBlanks;
  {
    BreakableWait wait;
    for (int c = std::fgetc(input_); c != EOF; c = std::fgetc(input_)) {
      any = true;
      if (c == '\n') break;
      if (inBlanks && (c == ' ' || c == '\t')) {
        // The blanks passed over still belong in the log.
        if (echo_ == Echo::Answers) mustHaveWritten(std::fputc(c, output_) != EOF);
        atLineStart_ = false;
        continue;
      }
      inBlanks = false;
      if (line.size() < keep) {
        line += static_cast<char>(c);
      } else {
        ++dropped;
        lastDropped = c;
      }
    }
  }
  if (!any) return LineStatus::Ended;
  // The CR of a DOS line end is no part of the answer, kept or dropped.
  if (cut) *cut = dropped > 1 || (dropped == 1 && lastDropped != '\r');
  // A line typed on a DOS keyboard or piped from a DOS file ends with CR LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (echo_ == Echo::None) {
    // The terminal has shown the line and its Enter.
    atLineStart_ = true;
    return LineStatus::Read;
  }
  write(line);
  endLine();
  return LineStatus::Read;
}

}  // namespace qelta
