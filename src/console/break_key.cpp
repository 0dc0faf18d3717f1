// Break key handling. The handler and what it calls use only async-signal-safe functions
// (write, tcsetattr, _exit) on data prepared beforehand.
#include "console/break_key.h"

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace qelta {

namespace {

volatile sig_atomic_t breakPressed = 0;
volatile sig_atomic_t waiting = 0;
volatile sig_atomic_t restoreSet = 0;

char restoreBytes[128];
std::size_t restoreSize = 0;
int restoreOutput = -1;
int restoreInput = -1;
termios restoreSettings;
bool restoreHasSettings = false;

void writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
}

void restoreNow() {
  if (restoreSet == 0) return;
  restoreSet = 0;
  writeAll(restoreOutput, restoreBytes, restoreSize);
  if (restoreHasSettings) tcsetattr(restoreInput, TCSANOW, &restoreSettings);
}

[[noreturn]] void endByBreak() {
  restoreNow();
  _exit(kBreakExitStatus);
}

extern "C" void onBreakKey(int) {
  breakPressed = 1;
  if (waiting != 0) endByBreak();
}

extern "C" void restoreAtExit() {
  restoreNow();
}

}  // namespace

void installBreakKey() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = onBreakKey;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a read the handler does not end should come back rather than block on.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
}

void setTerminalRestore(int outputFd, std::string_view bytes, int inputFd,
                        const termios* settings) {
  static bool atExitRegistered = false;
  if (!atExitRegistered) {
    std::atexit(restoreAtExit);
    atExitRegistered = true;
  }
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

void restoreTerminal() {
  restoreNow();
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
