// The break key and the other signals that end or stop the program. Control-C (SIGINT) ends the
// program with status 255: while the console waits for a typed line at once, otherwise at the
// next console write or read, so that no phase is cut off halfway through drawing the screen.
// SIGTERM, SIGHUP and SIGQUIT end it at once by that same signal, and Control-Z (SIGTSTP) stops
// it; either way the terminal is put back first and no temporary output file is left behind.
// A closed output pipe and the file-size limit (SIGPIPE, SIGXFSZ) are failed writes like any
// other, not signals that end the program. An exception that escapes a thread (memory running
// out in a worker, say) ends the program with the terminal restored and no temporary file left:
// out of memory (a thread that cannot be started too) with a message and status 1.
// Each system provides all of it in break_key_<os>.cpp: POSIX through sigaction, Windows
// through a console control handler for Control-C, Control-Break and the closing console.
#pragma once

#include <string_view>

namespace qelta {

// The terminal settings the system keeps for a terminal (termios, console modes).
struct TerminalSettings;

inline constexpr int kBreakExitStatus = 255;

// Installs the handlers of all these signals; both console faces rely on it.
void installBreakKey();

// What puts the terminal back into a usable state: bytes written to `outputFd` and, when
// `settings` is given, terminal settings restored on `inputFd`. Done when a signal ends the
// program and at exit, and before a stop (it is kept then, for the next stop or end); bytes
// longer than the room kept for them are cut.
void setTerminalRestore(int outputFd, std::string_view bytes, int inputFd,
                        const TerminalSettings* settings);
// Restores the terminal now, if a restore is set, and forgets it.
void restoreTerminal();

enum class BreakMessageStream { StandardOutput, StandardError };

// What the break key leaves said on `stream` when it ends the program, after the terminal is
// put back: what became of the run's report. Empty for nothing; a text longer than the room
// kept for it is cut.
void setBreakMessage(BreakMessageStream stream, std::string_view message);

// Ends the program with kBreakExitStatus when the break key has been pressed.
void checkBreakKey();

// Ends the program as a failed write, status 1, when the console can no longer be written (its
// pipe closed, its disk failing: `error` says why): the terminal put back, no temporary output
// left, so every earlier file stays as it was, and a message on standard error if that still
// takes it. A run that cannot show its questions must not go on answering them.
[[noreturn]] void endByFailedConsoleWrite(int error);

// While one of these lives, the break key ends the program at once: a console blocked on a read
// never gets to check.
class BreakableWait {
 public:
  BreakableWait();
  ~BreakableWait();
  BreakableWait(const BreakableWait&) = delete;
  BreakableWait& operator=(const BreakableWait&) = delete;
};

}  // namespace qelta
