// The terminal face's drawing, seen as the bytes it sends: only what changed is sent; and its
// line editing, fed the bytes that keys send.
#include "console/terminal_console.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace qelta {
namespace {

// Owns both ends of a pipe. A test uses one to feed keys to a console and another to catch what
// the console sends.
class Pipe {
 public:
  Pipe() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    readEnd = ends[0];
    writeEnd = ends[1];
    // Reading an empty pipe whose write end is open would otherwise block, and take() would never
    // return.
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);
  }
  ~Pipe() {
    closeWriteEnd();
    close(readEnd);
  }
  // Lets a test signal the end of input early. Setting the end to -1 keeps the destructor from
  // closing the same descriptor number twice.
  void closeWriteEnd() {
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
  }
  // Everything written so far and not yet taken.
  std::string take() const {
    std::string bytes;
    char buffer[4096];
    // Stops at 0, when the write end is closed, and at -1, when nothing is waiting.
    for (ssize_t count; (count = read(readEnd, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }

  int readEnd = -1;
  int writeEnd = -1;
};

TEST(TerminalConsoleTest, CounterUpdatesSendOnlyTheCellsThatChange) {
  Pipe input;
  Pipe output;
  TerminalConsole console(input.readEnd, output.writeEnd);
  console.clearScreen();
  console.openRegion(kPromptArea);
  console.write("Testing by randomisation ");
  console.endLine();
  // Discards the setup's bytes so that the first step is compared with its own output alone.
  output.take();
  // The steps build on each other. From 17 to 18 only the cell at column 27 differs; 9 after 18
  // also erases the leftover 8; 999 after 9 needs no cursor move, because the terminal's cursor
  // already stands at column 27. Repeating 18 sends nothing, so the clearing done by openRegion
  // must not be sent on its own.
  const struct {
    const char* counter;
    const char* sent;
  } cases[] = {
      {"17", "\x1b[14;26H17"},     {"18", "\x1b[14;27H8"}, {"18", ""},
      {"9", "\x1b[14;26H9\x1b[K"}, {"999", "99"},
  };
  for (const auto& step : cases) {
    console.openRegion(kCounterArea);
    console.write(step.counter);
    EXPECT_EQ(output.take(), step.sent) << step.counter;
  }
  EXPECT_EQ(console.screen().rowText(14), "Testing by randomisation 999");
}

TEST(TerminalConsoleTest, FullWidthRegionScrollsInsideItsMargins) {
  Pipe input;
  Pipe output;
  TerminalConsole console(input.readEnd, output.writeEnd);
  console.clearScreen();
  console.openRegion(kPromptArea);
  // Eleven lines bring the cursor to row 25, the region's last, so the next line end has to
  // scroll.
  for (int line = 1; line <= 11; ++line) console.writeLine("x");
  output.take();
  console.write("last");
  console.endLine();
  // Setting the margins moves a terminal's cursor home, so the move to row 25 must come after it;
  // ESC D then scrolls at the bottom margin. The literal is split because D is a hex digit and
  // would be read as part of \x1b.
  EXPECT_EQ(output.take(),
            "last\x1b[14;25r\x1b[25;1H\x1b"
            "D");
  EXPECT_EQ(console.screen().rowText(24), "last");
}

TEST(TerminalConsoleTest, TypedLinesAreKeptShortAndShownInTheRegion) {
  Pipe input;
  Pipe output;
  TerminalConsole console(input.readEnd, output.writeEnd);
  console.clearScreen();
  console.openRegion(kAnswerWindow);
  console.write("Enter number: ");
  const std::string typed = std::string(50, '1') + "\n";
  ASSERT_EQ(write(input.writeEnd, typed.data(), typed.size()), 51);
  input.closeWriteEnd();
  std::string line;
  // The limit of 3 shortens the returned answer but not what is shown: all 50 digits appear, 46
  // after the prompt and four on the next row.
  ASSERT_EQ(console.readLine(line, 3), LineStatus::Read);
  EXPECT_EQ(line, "111");
  EXPECT_EQ(console.screen().rowText(20), "Enter number: " + std::string(46, '1'));
  EXPECT_EQ(console.screen().rowText(21), "1111");
  EXPECT_EQ(console.screen().cursorRow(), 22);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.readLine(line, 3), LineStatus::Ended);
}

// Keys are written before readLine runs, so they must fit in the pipe's buffer. A failed ASSERT
// leaves only this helper; the calling test goes on.
void type(const Pipe& input, const std::string& keys) {
  ASSERT_EQ(write(input.writeEnd, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
}

// These are std::string objects so that the tables below can join them to literals with +.
const std::string kLeft = "\x1b[D";
const std::string kRight = "\x1b[C";
const std::string kHome = "\x1b[H";
const std::string kEnd = "\x1b[F";
const std::string kDeleteKey = "\x1b[3~";
const std::string kBackspaceKey = "\x7f";

TEST(TerminalConsoleTest, EditingKeysWorkInsideTheAnswerAndOtherKeysAreDropped) {
  // An escape swallows a printable key after it, as Alt with x shows, but a backspace or Enter
  // after it still acts. In the last case the cursor steps left over the final two-byte character
  // and the t, backspace removes the whole first character, and the result is "ete".
  const struct {
    const char* what;
    std::string keys;
    std::string line;
  } cases[] = {
      {"left, then end", "rep" + kLeft + "X" + kEnd + ".txt\r", "reXp.txt"},
      {"home, delete, backspace",
       "xrep" + kHome + kDeleteKey + kEnd + ".txx" + kBackspaceKey + "t\r", "rep.txt"},
      {"right and backspace in the middle", "abcd" + kHome + kRight + kRight + "\b" + "X\n",
       "aXcd"},
      {"keys at the ends of the answer do nothing",
       kLeft + kBackspaceKey + "ab" + kRight + kDeleteKey + "\r", "ab"},
      {"up, down and function keys", "a\x1b[A\x1b[Bb\x1bOP\x1b[15~\x1b[1;5Ac\r", "abc"},
      {"application-mode and numbered home and end", "bc\x1bOHa\x1bOF\x1b[1~_\x1b[4~d\r", "_abcd"},
      {"alt with a key, control characters",
       "\x1bxa\x01\x02"
       "b\x0c\r",
       "ab"},
      {"escape alone, then backspace and enter", "abc\x1b\x7f\x1b\r", "ab"},
      {"characters of several bytes stepped over and erased whole",
       "\xc3\xa9t\xc3\xa9" + kLeft + kLeft + kBackspaceKey + "e" + kEnd + kBackspaceKey + "e\r",
       "ete"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    Pipe input;
    Pipe output;
    TerminalConsole console(input.readEnd, output.writeEnd);
    console.clearScreen();
    console.openRegion(kPromptArea);
    console.write("Enter OUTPUT file name: ");
    type(input, test.keys);
    std::string line;
    ASSERT_EQ(console.readLine(line, 40), LineStatus::Read);
    EXPECT_EQ(line, test.line);
    // Checks the screen as well as the answer, since a character erased in the middle could leave
    // a stale cell at the end of the row.
    EXPECT_EQ(console.screen().rowText(14), "Enter OUTPUT file name: " + test.line);
    EXPECT_EQ(console.screen().cursorRow(), 15);
    EXPECT_EQ(console.screen().cursorColumn(), 1);
  }
}

TEST(TerminalConsoleTest, CarriageReturnAndLineFeedEndOneLine) {
  Pipe input;
  Pipe output;
  TerminalConsole console(input.readEnd, output.writeEnd);
  // The line feed after "one\r" must not count as an empty answer, while the second of the two
  // after "two" must.
  type(input, "one\r\ntwo\n\nthree\r\x04");
  std::string line;
  for (const char* expected : {"one", "two", "", "three"}) {
    ASSERT_EQ(console.readLine(line, 40), LineStatus::Read);
    EXPECT_EQ(line, expected);
  }
  // Control-D on an empty answer ends input, as on a terminal in line mode.
  EXPECT_EQ(console.readLine(line, 40), LineStatus::Ended);
}

TEST(TerminalConsoleTest, TheAnswerStaysInsideItsWindow) {
  Pipe input;
  Pipe output;
  TerminalConsole console(input.readEnd, output.writeEnd);
  console.clearScreen();
  console.openRegion(kPromptArea);
  for (int row = 14; row <= 25; ++row) console.write(std::string(80, '#'));
  console.openRegion(kAnswerWindow);
  console.write("Enter number: ");
  // 400 keys exceed the window's room and stay below the limit of 1000, so the window is what cuts
  // the answer: 46 on row 20, 60 on each of rows 21 to 24 and 59 on row 25 make 345.
  type(input, std::string(400, '7') + "\r");
  std::string line;
  ASSERT_EQ(console.readLine(line, 1000), LineStatus::Read);
  // Six rows of 60 columns, less the prompt and the cell where the cursor waits.
  EXPECT_EQ(line, std::string(6 * 60 - 14 - 1, '7'));
  // Enter on the window's last row scrolls the window, and only the window, up by one.
  const ScreenModel& screen = console.screen();
  for (int row = 20; row <= 23; ++row) {
    EXPECT_EQ(screen.rowText(row), std::string(60, '7') + std::string(20, '#')) << row;
  }
  // This was row 25 before the scroll; its blank is the cell kept free for the cursor.
  EXPECT_EQ(screen.rowText(24), std::string(59, '7') + " " + std::string(20, '#'));
  EXPECT_EQ(screen.rowText(25), std::string(60, ' ') + std::string(20, '#'));
  EXPECT_EQ(screen.rowText(19), std::string(80, '#'));
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// A pseudo-terminal whose window size the test sets, as a terminal emulator would.
class PseudoTerminal {
 public:
  PseudoTerminal() {
    // O_NOCTTY keeps the pseudo-terminal from becoming the test's controlling terminal. The other
    // side can be opened only after grantpt and unlockpt.
    master = posix_openpt(O_RDWR | O_NOCTTY);
    EXPECT_GE(master, 0);
    EXPECT_EQ(grantpt(master), 0);
    EXPECT_EQ(unlockpt(master), 0);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
    EXPECT_GE(terminal, 0);
  }
  ~PseudoTerminal() {
    close(terminal);
    close(master);
  }
  // The kernel signals a size change to the terminal's own foreground group, which the test is not
  // in, so the signal is raised by hand. With no handler installed it is ignored by default, so
  // calling this before a console exists does no harm.
  void resize(int columns, int rows) const {
    winsize size{};
    size.ws_col = static_cast<unsigned short>(columns);
    size.ws_row = static_cast<unsigned short>(rows);
    ioctl(master, TIOCSWINSZ, &size);
    raise(SIGWINCH);
  }
  std::string take() const {
    std::string bytes;
    char buffer[4096];
    for (ssize_t count; (count = read(master, buffer, sizeof buffer)) > 0;) {
      bytes.append(buffer, static_cast<std::size_t>(count));
    }
    return bytes;
  }
  // The zeroed struct makes a failed tcgetattr read as no modes set.
  tcflag_t localModes() const {
    termios settings{};
    tcgetattr(terminal, &settings);
    return settings.c_lflag;
  }

  // The test reads output and sets the size on master; the console is given terminal.
  int master = -1;
  int terminal = -1;
};

TEST(TerminalConsoleTest, TakesKeysOneByOneAndGivesTheTerminalBackAsItWas) {
  PseudoTerminal pty;
  const tcflag_t before = pty.localModes();
  // If line mode were off from the start, the later checks would prove nothing.
  ASSERT_NE(before & ICANON, 0u);
  {
    // The inner scope destroys the console, which restores the settings, before the last check and
    // while the descriptor is still open.
    TerminalConsole console(pty.terminal, pty.terminal);
    EXPECT_EQ(pty.localModes() & (ICANON | ECHO), 0u);
    // ISIG stays on so that the break key still raises its signal.
    EXPECT_NE(pty.localModes() & ISIG, 0u);
  }
  EXPECT_EQ(pty.localModes(), before);
}

TEST(TerminalConsoleTest, WindowSizeChangesRedrawTheScreenInTheNewSize) {
  PseudoTerminal pty;
  pty.resize(80, 25);
  TerminalConsole console(pty.terminal, pty.terminal);
  console.clearScreen();
  console.writeLine("banner");
  console.openRegion(kPromptArea);
  console.write("Enter Input File Name: ");
  pty.take();

  pty.resize(60, 20);
  console.write("x");
  // The new size is acted on at the next write. The x goes into the screen model while the
  // terminal gets only a reset, a clear and the notice.
  EXPECT_EQ(pty.take(), "\x1b[0m\x1b[r\x1b[H\x1b[2JPlease make the window at least 80 x 24");
  // While the window is too small the screen is kept, not drawn.
  console.write("y");
  EXPECT_EQ(pty.take(), "");

  pty.resize(100, 24);
  console.write("z");
  // The redraw comes from the model, so the x and y written while the window was too small appear
  // with the z.
  EXPECT_EQ(pty.take(), "\x1b[0m\x1b[r\x1b[H\x1b[2Jbanner\x1b[14;1HEnter Input File Name: xyz");
  EXPECT_EQ(console.screen().rows(), 24);
  EXPECT_EQ(console.screen().region(), (Region{1, 14, 80, 24}));
  EXPECT_EQ(console.screen().rowText(14), "Enter Input File Name: xyz");
}

}  // namespace
}  // namespace qelta
