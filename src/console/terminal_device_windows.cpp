// The terminal device on a Windows console (Windows 10 and later): line input and echo off and
// ENABLE_VIRTUAL_TERMINAL_PROCESSING on for the control sequences, the window size from
// GetConsoleScreenBufferInfo, key events read with ReadConsoleInputW and turned into the bytes
// a VT terminal sends, window changes from WINDOW_BUFFER_SIZE_EVENT (and, while no key is
// awaited, from a look at the window size now and then). Text goes out as UTF-16 through
// WriteConsoleW, whatever the console's code page.
#include <io.h>
#include <windows.h>

#include <string>
#include <vector>

#include "console/break_key.h"
#include "console/console_event_device.h"
#include "console/terminal_device.h"
#include "console/terminal_settings_windows.h"
#include "platform/wide_names_windows.h"
#include "platform/write_all.h"

namespace qelta {

namespace {

// How often a write looks at the window size, in milliseconds.
constexpr ULONGLONG kSizeLookInterval = 200;
constexpr DWORD kEventsAtOnce = 64;

class WindowsTerminalDevice final : public ConsoleEventDevice {
 public:
  WindowsTerminalDevice(int input, int output)
      : input_(input),
        output_(output),
        in_(reinterpret_cast<HANDLE>(_get_osfhandle(input))),
        out_(reinterpret_cast<HANDLE>(_get_osfhandle(output))) {
    haveSettings_ = GetConsoleMode(in_, &saved_.inputMode) != 0 &&
                    GetConsoleMode(out_, &saved_.outputMode) != 0;
    windowSize(lastColumns_, lastRows_);
  }

  void enterKeyMode() override {
    if (!haveSettings_) return;
    // Control-C stays with the system, which hands it to the break key's handler.
    const DWORD input =
        (saved_.inputMode & ~static_cast<DWORD>(ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT |
                                                ENABLE_VIRTUAL_TERMINAL_INPUT)) |
        ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT;
    SetConsoleMode(in_, input);
    // Without the automatic return a write to the last column waits to wrap, as on a VT100.
    SetConsoleMode(out_, saved_.outputMode | ENABLE_PROCESSED_OUTPUT |
                             ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN);
  }

  void setRestore(std::string_view bytes) override {
    setTerminalRestore(output_, bytes, input_, haveSettings_ ? &saved_ : nullptr);
  }

  void restore() override { restoreTerminal(); }

  bool windowSize(int& columns, int& rows) override {
    CONSOLE_SCREEN_BUFFER_INFO information;
    if (GetConsoleScreenBufferInfo(out_, &information) == 0) return false;
    const int width = information.srWindow.Right - information.srWindow.Left + 1;
    const int height = information.srWindow.Bottom - information.srWindow.Top + 1;
    if (width <= 0 || height <= 0) return false;
    columns = width;
    rows = height;
    return true;
  }

  void send(std::string_view bytes) override {
    if (bytes.empty()) return;
    const std::wstring wide = wideText(bytes);
    const wchar_t* next = wide.data();
    std::size_t left = wide.size();
    while (left > 0) {
      DWORD written = 0;
      const DWORD chunk = left > 8192 ? 8192 : static_cast<DWORD>(left);
      if (WriteConsoleW(out_, next, chunk, &written, nullptr) == 0 || written == 0) {
        // Not a console after all: the bytes as they are.
        if (next == wide.data()) writeAll(output_, bytes.data(), bytes.size());
        return;
      }
      next += written;
      left -= written;
    }
  }

  ScreenSignals takeChanges() override {
    windowSize(lastColumns_, lastRows_);
    return ConsoleEventDevice::takeChanges();
  }

 protected:
  bool readEvents(std::vector<ConsoleInputEvent>& events) override {
    INPUT_RECORD records[kEventsAtOnce];
    DWORD count = 0;
    BOOL read;
    {
      BreakableWait wait;
      read = ReadConsoleInputW(in_, records, kEventsAtOnce, &count);
    }
    if (read == 0) return false;
    for (DWORD i = 0; i < count; ++i) {
      ConsoleInputEvent event;
      if (records[i].EventType == WINDOW_BUFFER_SIZE_EVENT) {
        event.kind = ConsoleInputEvent::Kind::WindowSize;
      } else if (records[i].EventType == KEY_EVENT) {
        const KEY_EVENT_RECORD& key = records[i].Event.KeyEvent;
        event.kind = ConsoleInputEvent::Kind::Key;
        event.key.keyDown = key.bKeyDown != 0;
        event.key.repeatCount = key.wRepeatCount;
        event.key.virtualKey = key.wVirtualKeyCode;
        event.key.character = static_cast<char16_t>(key.uChar.UnicodeChar);
        event.key.controlKeys = key.dwControlKeyState;
      }
      events.push_back(event);
    }
    return true;
  }

  // Looks at the window size at most every so often: a write may come thousands of times a
  // second.
  bool windowChangedMeanwhile() override {
    const ULONGLONG now = GetTickCount64();
    if (now - lastLook_ < kSizeLookInterval) return false;
    lastLook_ = now;
    int columns = 0;
    int rows = 0;
    return windowSize(columns, rows) && (columns != lastColumns_ || rows != lastRows_);
  }

 private:
  int input_;
  int output_;
  HANDLE in_;
  HANDLE out_;
  TerminalSettings saved_{};
  bool haveSettings_ = false;
  int lastColumns_ = 0;
  int lastRows_ = 0;
  ULONGLONG lastLook_ = 0;
};

}  // namespace

std::unique_ptr<TerminalDevice> openTerminalDevice(int input, int output) {
  return std::make_unique<WindowsTerminalDevice>(input, output);
}

}  // namespace qelta
