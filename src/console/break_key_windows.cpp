// The break key on Windows: a console control handler for Control-C and Control-Break (and
// for the console closing, the user logging off or the system shutting down, which end the
// program as the break key does). The handler runs on a thread of its own, so the data it
// shares with the program's threads is guarded by a lock rather than kept signal-safe.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <system_error>

#include "console/break_key.h"
#include "console/terminal_settings_windows.h"
#include "platform/output_file.h"
#include "platform/write_all.h"

namespace qelta {

namespace {

constexpr int kStandardError = 2;

std::atomic<int> breakPressed{0};
std::atomic<int> waiting{0};

struct Restore {
  bool set = false;
  char bytes[128];
  std::size_t size = 0;
  int output = -1;
  int input = -1;
  TerminalSettings settings;
  bool hasSettings = false;
};

// What the break key says when it ends the program, after the console is put back.
struct BreakMessage {
  char text[4096 + 128];
  std::size_t size = 0;
  int output = kStandardError;
};

BreakMessage& breakMessage() {
  static BreakMessage message;
  return message;
}

std::mutex& restoreLock() {
  static std::mutex lock;
  return lock;
}

Restore& restoreData() {
  static Restore data;
  return data;
}

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

void restoreNow() {
  const std::lock_guard<std::mutex> hold(restoreLock());
  Restore& restore = restoreData();
  if (!restore.set) return;
  restore.set = false;
  writeAll(restore.output, restore.bytes, restore.size);
  if (restore.hasSettings) {
    SetConsoleMode(handleOf(restore.input), restore.settings.inputMode);
    SetConsoleMode(handleOf(restore.output), restore.settings.outputMode);
  }
}

[[noreturn]] void endWith(int status) {
  restoreNow();
  removeTemporaryOutputs();
  if (status == kBreakExitStatus) {
    const std::lock_guard<std::mutex> hold(restoreLock());
    const BreakMessage& message = breakMessage();
    if (message.size > 0) writeAll(message.output, message.text, message.size);
  }
  // At once, from whichever thread: the other threads may be anywhere.
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(status));
  _exit(status);
}

BOOL WINAPI onConsoleControl(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      breakPressed = 1;
      if (waiting != 0) endWith(kBreakExitStatus);
      return TRUE;
    default:
      endWith(kBreakExitStatus);
  }
}

extern "C" void restoreAtExit() {
  restoreNow();
  removeTemporaryOutputs();
}

// An exception that leaves a thread ends the program here: out of memory is a failed run like
// any other, anything else a fault; either way the console and the files come first.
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
      outOfMemory = error.code() == std::errc::resource_unavailable_try_again;
    } catch (...) {
    }
  }
  constexpr std::string_view kOutOfMemory = "\nqelta3: Out of memory - run abandoned\n";
  constexpr std::string_view kFault = "\nqelta3: internal error - run abandoned\n";
  const std::string_view message = outOfMemory ? kOutOfMemory : kFault;
  writeAll(kStandardError, message.data(), message.size());
  if (outOfMemory) endWith(1);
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
  // A program started with Control-C ignored (in a new process group) takes it again.
  SetConsoleCtrlHandler(nullptr, FALSE);
  SetConsoleCtrlHandler(onConsoleControl, TRUE);
}

void setTerminalRestore(int outputFd, std::string_view bytes, int inputFd,
                        const TerminalSettings* settings) {
  restoreAtExitOnce();
  const std::lock_guard<std::mutex> hold(restoreLock());
  Restore& restore = restoreData();
  restore.size = std::min(bytes.size(), sizeof restore.bytes);
  std::memcpy(restore.bytes, bytes.data(), restore.size);
  restore.output = outputFd;
  restore.input = inputFd;
  restore.hasSettings = settings != nullptr;
  if (settings != nullptr) restore.settings = *settings;
  restore.set = true;
}

void setBreakMessage(BreakMessageStream stream, std::string_view message) {
  const std::lock_guard<std::mutex> hold(restoreLock());
  BreakMessage& kept = breakMessage();
  kept.size = std::min(message.size(), sizeof kept.text);
  std::memcpy(kept.text, message.data(), kept.size);
  kept.output = stream == BreakMessageStream::StandardOutput ? 1 : kStandardError;
}

void restoreTerminal() {
  restoreNow();
}

void endByFailedConsoleWrite(int error) {
  const std::string message = "\nqelta3: Error writing the console (" +
                              std::string(std::strerror(error)) +
                              ") - run abandoned, no file replaced\n";
  writeAll(kStandardError, message.data(), message.size());
  endWith(1);
}

void checkBreakKey() {
  if (breakPressed != 0) endWith(kBreakExitStatus);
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
