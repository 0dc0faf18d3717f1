// The terminal settings a POSIX terminal keeps: its termios.
#pragma once

#include <termios.h>

#include "console/break_key.h"

namespace qelta {

struct TerminalSettings {
  struct termios modes;
};

}  // namespace qelta
