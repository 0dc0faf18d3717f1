// Choosing the console face on Windows: the terminal face needs a console on both standard
// input and output that takes control sequences (Windows 10 and later) and has a window of
// 80 x 24 at least; a pipe, a file, or an older console gets the plain face. The break key
// works with either.
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "console/break_key.h"
#include "console/plain_console.h"
#include "console/standard_console.h"
#include "console/terminal_console.h"

namespace qelta {

namespace {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;

bool isConsole(HANDLE handle) {
  DWORD mode = 0;
  return GetConsoleMode(handle, &mode) != 0;
}

bool terminalFaceFits() {
  const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!isConsole(input) || GetConsoleMode(output, &mode) == 0) return false;
  // A console that refuses control sequences shows them as text.
  if (SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING) == 0) return false;
  SetConsoleMode(output, mode);
  CONSOLE_SCREEN_BUFFER_INFO information;
  if (GetConsoleScreenBufferInfo(output, &information) == 0) return true;
  const int columns = information.srWindow.Right - information.srWindow.Left + 1;
  const int rows = information.srWindow.Bottom - information.srWindow.Top + 1;
  return columns >= kScreenColumns && rows >= kFewestScreenRows;
}

}  // namespace

std::unique_ptr<Console> makeStandardConsole() {
  installBreakKey();
  if (terminalFaceFits()) {
    return std::make_unique<TerminalConsole>(kStandardInput, kStandardOutput);
  }
  const bool typedOnATerminal = isConsole(GetStdHandle(STD_INPUT_HANDLE));
  return std::make_unique<PlainConsole>(
      stdin, stdout, typedOnATerminal ? PlainConsole::Echo::None : PlainConsole::Echo::Answers);
}

}  // namespace qelta
