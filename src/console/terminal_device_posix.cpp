// The terminal device on POSIX systems: termios for keys without echo, TIOCGWINSZ for the
// window size, SIGWINCH and SIGCONT noted through the screen signals, poll and read for keys.
#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "console/break_key.h"
#include "console/screen_signals_posix.h"
#include "console/terminal_device.h"
#include "console/terminal_settings_posix.h"
#include "platform/write_all.h"

namespace qelta {

namespace {

// Puts a terminal into key-at-a-time input and waits on the keys and the signal wake-up pipe
// together. The constructor reads the terminal's settings before key mode changes them;
// enterKeyMode works from that copy and setRestore hands it on for the way back. waitForKeys
// reports a signal only as Changed, and the caller must then call takeChanges, which empties the
// pipe, before it waits again.
class PosixTerminalDevice final : public TerminalDevice {
 public:
  PosixTerminalDevice(int input, int output) : input_(input), output_(output) {
    installScreenSignals();
    haveSettings_ = tcgetattr(input_, &saved_.modes) == 0;
  }

  void enterKeyMode() override {
    if (!haveSettings_) return;
    // Starting from the saved settings, not the current ones, gives the same mode on every call,
    // also after a continue.
    termios settings = saved_.modes;
    settings.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ECHONL | IEXTEN);
    settings.c_lflag |= ISIG;
    // With ICRNL off, Enter arrives as byte 13 instead of being turned into 10.
    settings.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR);
    // A read waits for at least one byte without a time limit, so a result of 0 means ended input,
    // not an idle keyboard.
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    tcsetattr(input_, TCSANOW, &settings);
  }

  void setRestore(std::string_view bytes) override {
    setTerminalRestore(output_, bytes, input_, haveSettings_ ? &saved_ : nullptr);
  }

  void restore() override { restoreTerminal(); }

  bool windowSize(int& columns, int& rows) override {
    winsize size{};
    if (ioctl(output_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0 || size.ws_row == 0) {
      return false;
    }
    columns = size.ws_col;
    rows = size.ws_row;
    return true;
  }

  void send(std::string_view bytes) override { writeAll(output_, bytes.data(), bytes.size()); }

  bool changesPending() override { return screenSignalsPending(); }

  ScreenSignals takeChanges() override { return takeScreenSignals(); }

  Wait waitForKeys(char* buffer, std::size_t size, std::size_t& got) override {
    got = 0;
    pollfd waits[2] = {{input_, POLLIN, 0}, {screenSignalDescriptor(), POLLIN, 0}};
    // Without a pipe its descriptor is -1 and only the input is polled.
    const nfds_t count = waits[1].fd >= 0 ? 2 : 1;
    int ready;
    {
      BreakableWait wait;
      ready = poll(waits, count, -1);
    }
    if (ready < 0 && errno == EINTR) return Wait::Changed;
    if (ready < 0) return Wait::Ended;
    // The wake-up pipe is drained by the take, whatever the flags say, or the wait would never
    // block again.
    if (count == 2 && waits[1].revents != 0) return Wait::Changed;
    if (waits[0].revents == 0) return Wait::Changed;
    ssize_t bytes;
    {
      BreakableWait wait;
      // A paste of 300 bytes into a buffer of 256 can give 256 now and 44 on the next call.
      bytes = ::read(input_, buffer, size);
    }
    if (bytes < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::Changed;
    if (bytes <= 0) return Wait::Ended;
    got = static_cast<std::size_t>(bytes);
    return Wait::Typed;
  }

 private:
  int input_;
  int output_;
  TerminalSettings saved_{};
  bool haveSettings_ = false;
};

}  // namespace

std::unique_ptr<TerminalDevice> openTerminalDevice(int input, int output) {
  return std::make_unique<PosixTerminalDevice>(input, output);
}

}  // namespace qelta
