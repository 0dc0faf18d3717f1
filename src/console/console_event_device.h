// A terminal device whose input comes as console events (Windows: ReadConsoleInputW) rather
// than as bytes: key events become the bytes a VT terminal sends (console_key_events.h), and a
// window size event is a change for the face to act on. Kept apart from the system calls so
// that the same waiting and decoding runs on recorded events in the tests.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/console_key_events.h"
#include "console/terminal_device.h"

namespace qelta {

class ConsoleEventDevice : public TerminalDevice {
 public:
  bool changesPending() override;
  ScreenSignals takeChanges() override;
  Wait waitForKeys(char* buffer, std::size_t size, std::size_t& got) override;

 protected:
  // Waits for the next events and appends them to `events`; false when input has ended or
  // can no longer be read. The break key must end the program during the wait.
  virtual bool readEvents(std::vector<ConsoleInputEvent>& events) = 0;
  // A cheap look, while no key is awaited, at whether the window has changed.
  virtual bool windowChangedMeanwhile() { return false; }

 private:
  ConsoleKeyDecoder decoder_;
  // Bytes of keys already read that the last wait had no room for.
  std::string pending_;
  bool resized_ = false;
};

}  // namespace qelta
