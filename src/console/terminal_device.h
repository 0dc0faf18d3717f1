// The terminal under the terminal face, as far as it comes from the operating system. The face
// itself (the screen model, the drawing with control sequences, the line editing on the bytes
// that keys send) is the same everywhere. Each system provides, in terminal_device_<os>.cpp:
//   - keys one at a time, not echoed, with the break key still a break (and again after a
//     stop and continue, where the system has them);
//   - what puts the terminal back at exit, on an ending signal and before a stop: the bytes the
//     face hands over, then the settings found when the device was opened;
//   - the window's size in cells, and word of its changes (and of a continue after a stop);
//   - the keys as the bytes a VT terminal sends for them, and a wait for them that the break
//     key and a window change both end.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace qelta {

// What happened to the window since the face last looked.
struct ScreenSignals {
  bool resized = false;
  bool continued = false;  // the program was stopped and has been continued
};

class TerminalDevice {
 public:
  enum class Wait {
    Typed,    // bytes were typed
    Changed,  // a window change or continue may have been noted: take the changes
    Ended,    // input has ended or failed; no key will ever come
  };

  virtual ~TerminalDevice() = default;

  // Keys one at a time without echo, from now on and after every continue.
  virtual void enterKeyMode() = 0;
  // From now on, what restores the terminal: `bytes` sent, then the settings found at the start.
  virtual void setRestore(std::string_view bytes) = 0;
  // Restores the terminal now, if a restore is set, and forgets it.
  virtual void restore() = 0;
  // The window's size in cells; false when the terminal does not tell it.
  virtual bool windowSize(int& columns, int& rows) = 0;
  // Sends all of `bytes`; a terminal that has gone away takes nothing, and that is no failure.
  virtual void send(std::string_view bytes) = 0;
  // True when a change has been noted since the last take; cheap enough for every write.
  virtual bool changesPending() = 0;
  // The changes noted since the last call, and forgets them.
  virtual ScreenSignals takeChanges() = 0;
  // Waits until keys are typed (putting at most `size` of their bytes in `buffer` and their
  // number in `got`), a change may have been noted, or input ends. The break key ends the
  // program during the wait.
  virtual Wait waitForKeys(char* buffer, std::size_t size, std::size_t& got) = 0;
};

// The device on the terminal open as `input` and `output` (file descriptors: 0 and 1 are
// standard input and output).
std::unique_ptr<TerminalDevice> openTerminalDevice(int input, int output);

}  // namespace qelta
