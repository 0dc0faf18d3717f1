// The terminal face on a console that reports events, driven by recorded events: the line
// editing on the keys a Windows console reports, and the redraw on a window size event.
#include "console/console_event_device.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "console/terminal_console.h"

namespace qelta {
namespace {

using namespace console_keys;

// A console that plays back recorded batches of events (one batch a read, which may first
// give the window a new size) and keeps what the face sends. Input ends after the last batch.
class RecordedConsole final : public ConsoleEventDevice {
 public:
  struct Batch {
    std::vector<ConsoleInputEvent> events;
    int columns = 0;  // 0: the window keeps its size
    int rows = 0;
  };
  // Lives outside the device because TerminalConsole takes the device over by unique_ptr; through
  // it a test can still queue batches and read what was sent. It must be declared before the
  // console, since the device holds only a reference to it.
  struct Shared {
    std::deque<Batch> batches;
    std::string sent;
    int columns = 80;
    int rows = 25;
  };

  explicit RecordedConsole(Shared& shared) : shared_(shared) {}

  // There is no real terminal to switch or put back, so the mode calls do nothing.
  void enterKeyMode() override {}
  void setRestore(std::string_view) override {}
  void restore() override {}
  bool windowSize(int& columns, int& rows) override {
    columns = shared_.columns;
    rows = shared_.rows;
    return true;
  }
  void send(std::string_view bytes) override { shared_.sent += bytes; }

 protected:
  bool readEvents(std::vector<ConsoleInputEvent>& events) override {
    if (shared_.batches.empty()) return false;
    // Copied, not referenced, because pop_front destroys the batch in the queue.
    const Batch batch = shared_.batches.front();
    shared_.batches.pop_front();
    // Only the columns are tested, so a batch that changes the size must give its rows as well.
    // The new size is stored before the events are handed over, so windowSize already answers with
    // it when a size event is handled.
    if (batch.columns != 0) {
      shared_.columns = batch.columns;
      shared_.rows = batch.rows;
    }
    events = batch.events;
    return true;
  }

 private:
  Shared& shared_;
};

// Leaves keyDown at its default, which has to mean pressed: typed() pushes the event unchanged as
// the press and clears keyDown for the release only.
ConsoleInputEvent key(std::uint16_t virtualKey, char16_t character = 0) {
  ConsoleInputEvent event;
  event.kind = ConsoleInputEvent::Kind::Key;
  event.key.virtualKey = virtualKey;
  event.key.character = character;
  return event;
}

ConsoleInputEvent windowChange() {
  ConsoleInputEvent event;
  event.kind = ConsoleInputEvent::Kind::WindowSize;
  return event;
}

// Each character pressed and released, as a console reports typing.
std::vector<ConsoleInputEvent> typed(const std::u16string& text) {
  std::vector<ConsoleInputEvent> events;
  // Goes by UTF-16 unit, so U+1F600 arrives as D83D pressed and released, then DE00 pressed and
  // released: the two halves have a release between them.
  for (const char16_t c : text) {
    ConsoleInputEvent press = key(0, c);
    events.push_back(press);
    press.key.keyDown = false;
    events.push_back(press);
  }
  return events;
}

// Takes the first list by value, so a chain that starts with one of the shared constants below
// leaves that constant as it was.
std::vector<ConsoleInputEvent> operator+(std::vector<ConsoleInputEvent> first,
                                         const std::vector<ConsoleInputEvent>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

const std::vector<ConsoleInputEvent> pressLeft{key(kLeft)};
const std::vector<ConsoleInputEvent> pressHome{key(kHome)};
const std::vector<ConsoleInputEvent> pressEnd{key(kEnd)};
const std::vector<ConsoleInputEvent> pressDelete{key(kDelete)};
const std::vector<ConsoleInputEvent> pressBackspace{key(kBackspace, u'\b')};
const std::vector<ConsoleInputEvent> pressEnter{key(kReturn, u'\r')};

TEST(ConsoleEventDeviceTest, RecordedKeysEditTheAnswer) {
  // In the first case Left puts the cursor before "p", so X gives "reXp" and End lets ".txt"
  // follow. In the last, Backspace removes the whole U+1F600, Left steps over the CJK character,
  // and the second Backspace takes the "-" before it.
  const struct {
    const char* what;
    std::vector<ConsoleInputEvent> events;
    std::string line;
  } cases[] = {
      {"left, then end",
       typed(u"rep") + pressLeft + typed(u"X") + pressEnd + typed(u".txt") + pressEnter,
       "reXp.txt"},
      {"home, delete, backspace",
       typed(u"xrep") + pressHome + pressDelete + pressEnd + typed(u".txx") + pressBackspace +
           typed(u"t") + pressEnter,
       "rep.txt"},
      {"accents, CJK and a character beyond U+FFFF, erased whole",
       typed(u"donn\u00e9es-\u6570\U0001F600") + pressBackspace + pressLeft + pressBackspace +
           pressEnter,
       "donn\xc3\xa9"
       "es\xe6\x95\xb0"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    RecordedConsole::Shared shared;
    shared.batches.push_back({test.events});
    TerminalConsole console(std::make_unique<RecordedConsole>(shared));
    console.clearScreen();
    console.openRegion(kPromptArea);
    console.write("Enter OUTPUT file name: ");
    std::string line;
    ASSERT_EQ(console.readLine(line, 40), LineStatus::Read);
    EXPECT_EQ(line, test.line);
    // The screen model shows a byte outside ASCII as "?".
    std::string shown = test.line;
    for (char& c : shown) {
      // One "?" stands for a byte, not a character: the accented letter gives two and the CJK
      // character three. The cast is needed where char is signed, as such bytes would be negative
      // and never reach 0x80.
      if (static_cast<unsigned char>(c) >= 0x80) c = '?';
    }
    EXPECT_EQ(console.screen().rowText(14), "Enter OUTPUT file name: " + shown);
  }
}

TEST(ConsoleEventDeviceTest, ControlZOnAnEmptyAnswerEndsInput) {
  RecordedConsole::Shared shared;
  // The batch goes on after the Enter, yet the first answer must stop there and be "one".
  shared.batches.push_back({typed(u"one") + pressEnter + typed(u"\x1a")});
  TerminalConsole console(std::make_unique<RecordedConsole>(shared));
  std::string line;
  ASSERT_EQ(console.readLine(line, 40), LineStatus::Read);
  EXPECT_EQ(line, "one");
  EXPECT_EQ(console.readLine(line, 40), LineStatus::Ended);
}

TEST(ConsoleEventDeviceTest, WindowSizeEventsRedrawTheScreenInTheNewSize) {
  RecordedConsole::Shared shared;
  TerminalConsole console(std::make_unique<RecordedConsole>(shared));
  console.clearScreen();
  console.writeLine("banner");
  console.openRegion(kPromptArea);
  console.write("Enter Input File Name: ");
  // Drops what the set-up drew, so that the searches below see only what readLine sends.
  shared.sent.clear();

  // Too small while the answer is typed: the screen is kept, not drawn, until it fits again.
  shared.batches.push_back({typed(u"ab")});
  shared.batches.push_back({{windowChange()}, 60, 20});
  // Typed while the window is too small, the "c" must still join the answer, which ends as "abc".
  shared.batches.push_back({typed(u"c")});
  shared.batches.push_back({{windowChange()}, 100, 24});
  shared.batches.push_back({pressEnter});
  std::string line;
  ASSERT_EQ(console.readLine(line, 40), LineStatus::Read);
  EXPECT_EQ(line, "abc");
  // Attributes reset, margins reset, cursor home, screen cleared: the margins have to go first in
  // both drawings, or they would still bound what scrolls.
  const std::string tooSmall = "\x1b[0m\x1b[r\x1b[H\x1b[2JPlease make the window at least 80 x 24";
  const std::string redrawn =
      "\x1b[0m\x1b[r\x1b[H\x1b[2Jbanner\x1b[14;1HEnter Input File Name: abc";
  const std::size_t tooSmallAt = shared.sent.find(tooSmall);
  ASSERT_NE(tooSmallAt, std::string::npos) << shared.sent;
  // Searches from the message onwards, so a redraw sent before the window became too small would
  // not count.
  EXPECT_NE(shared.sent.find(redrawn, tooSmallAt), std::string::npos) << shared.sent;
  EXPECT_EQ(console.screen().rows(), 24);
  // The window is 100 columns wide, but the region stays 80 wide; its bottom follows the window to
  // row 24.
  EXPECT_EQ(console.screen().region(), (Region{1, 14, 80, 24}));
  EXPECT_EQ(console.screen().rowText(14), "Enter Input File Name: abc");
}

}  // namespace
}  // namespace qelta
