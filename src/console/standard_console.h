// The console the program runs with: the terminal face when both standard input and output
// are a real terminal, the plain face otherwise. Each system decides in
// standard_console_<os>.cpp what a real terminal is (POSIX: isatty, TERM and the window size;
// Windows: a console on both), and installs the break key for either face.
#pragma once

#include <memory>

#include "platform/console.h"

namespace qelta {

std::unique_ptr<Console> makeStandardConsole();

}  // namespace qelta
