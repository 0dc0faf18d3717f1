// Window size changes (SIGWINCH) and continuing after a stop (SIGCONT) are noted by their
// handlers and acted on by the terminal face outside them: a handler may not draw. Each signal
// also puts a byte in a pipe, so that a face waiting for a key wakes up however the signal
// and its wait interleave. This is the POSIX terminal device's (terminal_device.h).
#pragma once

#include "console/terminal_device.h"

namespace qelta {

// Installs both handlers (once; later calls do nothing).
void installScreenSignals();
// The descriptor that becomes readable when a signal has been noted since the last take; -1
// when the handlers are not installed.
int screenSignalDescriptor();
// True when a signal has been noted since the last take; cheap enough for every write.
bool screenSignalsPending();
// The signals noted since the last call, and forgets them.
ScreenSignals takeScreenSignals();

}  // namespace qelta
