// The terminal settings a Windows console keeps: the modes of its input and output and the
// output code page.
#pragma once

#include <windows.h>

#include "console/break_key.h"

namespace qelta {

struct TerminalSettings {
  DWORD inputMode = 0;
  DWORD outputMode = 0;
};

}  // namespace qelta
