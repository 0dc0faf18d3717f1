// Screen signal flags and their wake-up pipe. The handlers use only async-signal-safe
// functions (write) on data set up before they are installed.
#include "console/screen_signals_posix.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qelta {

namespace {

volatile sig_atomic_t resizedFlag = 0;
volatile sig_atomic_t continuedFlag = 0;
int wakeRead = -1;
int wakeWrite = -1;

void wake() {
  const int saved = errno;
  const char byte = 1;
  // A full pipe already wakes the reader; the byte may be dropped.
  [[maybe_unused]] const ssize_t written = ::write(wakeWrite, &byte, 1);
  errno = saved;
}

extern "C" void onResize(int) {
  resizedFlag = 1;
  wake();
}

extern "C" void onContinue(int) {
  continuedFlag = 1;
  wake();
}

bool makePipe() {
  int ends[2];
  if (pipe(ends) != 0) return false;
  for (const int end : ends) {
    fcntl(end, F_SETFL, fcntl(end, F_GETFL) | O_NONBLOCK);
    fcntl(end, F_SETFD, FD_CLOEXEC);
  }
  wakeRead = ends[0];
  wakeWrite = ends[1];
  return true;
}

void handle(int signal, void (*handler)(int)) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait for a key comes back so that the screen is redrawn at once.
  action.sa_flags = 0;
  sigaction(signal, &action, nullptr);
}

}  // namespace

void installScreenSignals() {
  if (wakeRead >= 0 || !makePipe()) return;
  handle(SIGWINCH, onResize);
  handle(SIGCONT, onContinue);
}

int screenSignalDescriptor() {
  return wakeRead;
}

bool screenSignalsPending() {
  return resizedFlag != 0 || continuedFlag != 0;
}

ScreenSignals takeScreenSignals() {
  ScreenSignals signals;
  if (wakeRead < 0) return signals;
  char drained[64];
  while (::read(wakeRead, drained, sizeof drained) > 0) {
  }
  // Flags are taken after the pipe is drained: a signal in between leaves a byte for next time.
  signals.resized = resizedFlag != 0;
  resizedFlag = 0;
  signals.continued = continuedFlag != 0;
  continuedFlag = 0;
  return signals;
}

}  // namespace qelta
