// Choosing the console face: the terminal face needs a terminal on both standard input and
// output that understands control sequences and has room for a screen of 80 x 24 at least;
// anything else gets the plain face. The break key works with either.
#include "console/standard_console.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "console/break_key.h"
#include "console/plain_console.h"
#include "console/terminal_console.h"

namespace qelta {

namespace {

bool terminalFaceFits() {
  if (isatty(STDIN_FILENO) == 0 || isatty(STDOUT_FILENO) == 0) return false;
  const char* const term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::string_view(term) == "dumb") return false;
  // A terminal that does not tell its size is taken to be big enough.
  winsize size{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col != 0 && size.ws_row != 0) {
    return size.ws_col >= kScreenColumns && size.ws_row >= kFewestScreenRows;
  }
  return true;
}

}  // namespace

std::unique_ptr<Console> makeStandardConsole() {
  installBreakKey();
  if (terminalFaceFits()) return std::make_unique<TerminalConsole>(STDIN_FILENO, STDOUT_FILENO);
  const bool typedOnATerminal = isatty(STDIN_FILENO) != 0;
  return std::make_unique<PlainConsole>(
      stdin, stdout, typedOnATerminal ? PlainConsole::Echo::None : PlainConsole::Echo::Answers);
}

}  // namespace qelta
