// The terminal face's drawing, seen as the bytes it sends: only what changed is sent.
#include "console/terminal_console.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

namespace qelta {
namespace {

class Pipe {
 public:
  Pipe() {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    readEnd = ends[0];
    writeEnd = ends[1];
    fcntl(readEnd, F_SETFL, fcntl(readEnd, F_GETFL) | O_NONBLOCK);
  }
  ~Pipe() {
    closeWriteEnd();
    close(readEnd);
  }
  void closeWriteEnd() {
    if (writeEnd >= 0) close(writeEnd);
    writeEnd = -1;
  }
  // Everything written so far and not yet taken.
  std::string take() const {
    std::string bytes;
    char buffer[4096];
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
  output.take();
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
  for (int line = 1; line <= 11; ++line) console.writeLine("x");
  output.take();
  console.write("last");
  console.endLine();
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
  ASSERT_EQ(console.readLine(line, 3), LineStatus::Read);
  EXPECT_EQ(line, "111");
  EXPECT_EQ(console.screen().rowText(20), "Enter number: " + std::string(46, '1'));
  EXPECT_EQ(console.screen().rowText(21), "1111");
  EXPECT_EQ(console.screen().cursorRow(), 22);
  EXPECT_EQ(console.screen().cursorColumn(), 1);
  EXPECT_EQ(console.readLine(line, 3), LineStatus::Ended);
}

}  // namespace
}  // namespace qelta
