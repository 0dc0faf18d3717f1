// The break key and the ending signals on POSIX systems: sigaction handlers. The handlers and what
// they call use only async-signal-safe functions (write, tcsetattr, unlinkat, sigaction, raise,
// sigprocmask, _exit) on data prepared beforehand.
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <system_error>

#include "console/break_key.h"
#include "console/terminal_settings_posix.h"

#include "platform/output_file.h"
#include "platform/write_all.h"

namespace qelta {

namespace {

volatile sig_atomic_t breakPressed = 0;
volatile sig_atomic_t waiting = 0;
volatile sig_atomic_t restoreSet = 0;

char restoreBytes[128];
std::size_t restoreSize = 0;
int restoreOutput = -1;
int restoreInput = -1;
TerminalSettings restoreSettings;
bool restoreHasSettings = false;

volatile sig_atomic_t breakMessageSet = 0;
// Room for a message naming a file of the longest path.
char breakMessage[4096 + 128];
std::size_t breakMessageSize = 0;
int breakMessageOutput = STDERR_FILENO;

void applyRestore() {
  writeAll(restoreOutput, restoreBytes, restoreSize);
  if (restoreHasSettings) tcsetattr(restoreInput, TCSANOW, &restoreSettings.modes);
}

void restoreNow() {
  if (restoreSet == 0) return;
  restoreSet = 0;
  applyRestore();
}

[[noreturn]] void endByBreak() {
  restoreNow();
  removeTemporaryOutputs();
  if (breakMessageSet != 0) writeAll(breakMessageOutput, breakMessage, breakMessageSize);
  _exit(kBreakExitStatus);
}

void handle(int signal, void (*handler)(int), int flags) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = flags;
  sigaction(signal, &action, nullptr);
}

// Takes the default action of `signal` now: it is blocked while its handler runs, so it is
// raised again and then let through.
void actByDefault(int signal) {
  handle(signal, SIG_DFL, 0);
  raise(signal);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
}

extern "C" void onBreakKey(int) {
  breakPressed = 1;
  if (waiting != 0) endByBreak();
}

extern "C" void onEndingSignal(int signal) {
  restoreNow();
  removeTemporaryOutputs();
  actByDefault(signal);
  // Only reached if the default action did not end the program.
  _exit(128 + signal);
}

extern "C" void onStop(int signal) {
  const int saved = errno;
  if (restoreSet != 0) applyRestore();
  actByDefault(signal);
  // Continued: the next Control-Z is handled the same way. The terminal face takes the
  // terminal over again on SIGCONT.
  handle(signal, onStop, SA_RESTART);
  errno = saved;
}

extern "C" void restoreAtExit() {
  restoreNow();
  removeTemporaryOutputs();
}

// An exception that leaves a thread ends the program here: out of memory is a failed run like
// any other, anything else a fault; either way the terminal and the files come first.
[[noreturn]] void onTerminate() {
  restoreNow();
  removeTemporaryOutputs();
  bool outOfMemory = false;
  if (const std::exception_ptr current = std::current_exception()) {
    try {
      std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
      outOfMemory = true;
    } catch (const std::system_error& error) {
      // A thread that cannot be started for want of memory or address space.
      outOfMemory = error.code() == std::errc::resource_unavailable_try_again;
    } catch (...) {
    }
  }
  constexpr std::string_view kOutOfMemory = "\nqelta3: Out of memory - run abandoned\n";
  constexpr std::string_view kFault = "\nqelta3: internal error - run abandoned\n";
  const std::string_view message = outOfMemory ? kOutOfMemory : kFault;
  writeAll(STDERR_FILENO, message.data(), message.size());
  if (outOfMemory) _exit(1);
  std::abort();
}

void restoreAtExitOnce() {
  static bool registered = false;
  if (!registered) std::atexit(restoreAtExit);
  registered = true;
}

}  // namespace

void installBreakKey() {
  restoreAtExitOnce();
  std::set_terminate(onTerminate);
  setWriteInterruptHandler(checkBreakKey);
  // No SA_RESTART: a read the handler does not end should come back rather than block on.
  handle(SIGINT, onBreakKey, 0);
  for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) handle(signal, onEndingSignal, 0);
  handle(SIGTSTP, onStop, SA_RESTART);
  handle(SIGPIPE, SIG_IGN, 0);
  handle(SIGXFSZ, SIG_IGN, 0);
}

void setTerminalRestore(int outputFd, std::string_view bytes, int inputFd,
                        const TerminalSettings* settings) {
  restoreAtExitOnce();
  // The handler must never see the data half changed.
  restoreSet = 0;
  restoreSize = std::min(bytes.size(), sizeof restoreBytes);
  std::memcpy(restoreBytes, bytes.data(), restoreSize);
  restoreOutput = outputFd;
  restoreInput = inputFd;
  restoreHasSettings = settings != nullptr;
  if (settings != nullptr) restoreSettings = *settings;
  restoreSet = 1;
}

void setBreakMessage(BreakMessageStream stream, std::string_view message) {
  breakMessageSet = 0;
  breakMessageSize = std::min(message.size(), sizeof breakMessage);
  std::memcpy(breakMessage, message.data(), breakMessageSize);
  breakMessageOutput = stream == BreakMessageStream::StandardOutput ? STDOUT_FILENO : STDERR_FILENO;
  breakMessageSet = breakMessageSize > 0 ? 1 : 0;
}

void restoreTerminal() {
  restoreNow();
}

void endByFailedConsoleWrite(int error) {
  restoreNow();
  removeTemporaryOutputs();
  const std::string message = "\nqelta3: Error writing the console (" +
                              std::string(std::strerror(error)) +
                              ") - run abandoned, no file replaced\n";
  writeAll(STDERR_FILENO, message.data(), message.size());
  _exit(1);
}

void checkBreakKey() {
  if (breakPressed != 0) endByBreak();
}

BreakableWait::BreakableWait() {
  // Waiting is announced before the flag is looked at, so that a break between the two is
  // caught by one or the other.
  waiting = 1;
  checkBreakKey();
}

BreakableWait::~BreakableWait() {
  waiting = 0;
}

}  // namespace qelta
