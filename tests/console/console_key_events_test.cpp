// Console key events, as a Windows console reports them, turned into the bytes of a VT terminal.
#include "console/console_key_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelta {
namespace {

using namespace console_keys;

// The fields not set here keep their defaults, a press that counts once; released() and repeated()
// change them.
ConsoleKeyEvent key(std::uint16_t virtualKey, char16_t character = 0,
                    std::uint32_t controlKeys = 0) {
  ConsoleKeyEvent event;
  event.virtualKey = virtualKey;
  event.character = character;
  event.controlKeys = controlKeys;
  return event;
}

// A release types nothing, except that of Alt when it carries a character composed on the number
// pad, as in the last case below.
ConsoleKeyEvent released(ConsoleKeyEvent event) {
  event.keyDown = false;
  return event;
}

ConsoleKeyEvent repeated(ConsoleKeyEvent event, std::uint16_t times) {
  event.repeatCount = times;
  return event;
}

TEST(ConsoleKeyDecoderTest, EachKeyGivesTheBytesOfAVtTerminal) {
  // A high surrogate has to be held until the next event: D83D then DE00 is U+1F600, four bytes of
  // UTF-8, while D83D then "a" gives U+FFFD before the "a". A low one with nothing held becomes
  // U+FFFD at once. Left Alt puts ESC before the letter, but right Alt with left Control is AltGr
  // and adds nothing.
  const struct {
    const char* what;
    std::vector<ConsoleKeyEvent> events;
    std::string bytes;
  } cases[] = {
      {"letters, pressed and released",
       {key('A', u'a'), released(key('A', u'a')), key('B', u'B')},
       "aB"},
      {"the editing keys",
       {key(kLeft), key(kRight), key(kHome), key(kEnd), key(kDelete), key(kBackspace, u'\b'),
        key(kReturn, u'\r')},
       "\x1b[D\x1b[C\x1b[H\x1b[F\x1b[3~\x7f\r"},
      {"other keys that move",
       {key(kUp), key(kDown), key(kPageUp), key(kInsert)},
       "\x1b[A\x1b[B\x1b[5~\x1b[2~"},
      {"modifiers and function keys alone type nothing",
       {key(kShift), key(kControl), key(kAlt), key(0x70)},
       ""},
      {"a key held down",
       {repeated(key('7', u'7'), 3), repeated(key(kLeft), 2)},
       "777\x1b[D\x1b[D"},
      {"accents and CJK in UTF-8", {key(0, u'\u00e9'), key(0, u'\u6570')}, "\xc3\xa9\xe6\x95\xb0"},
      {"a character beyond U+FFFF in two events",
       {key(0, u'\xd83d'), key(0, u'\xde00')},
       "\xf0\x9f\x98\x80"},
      {"a surrogate without its partner",
       {key(0, u'\xd83d'), key('A', u'a'), key(0, u'\xde00')},
       "\xef\xbf\xbd"
       "a\xef\xbf\xbd"},
      {"Alt with a letter", {key('X', u'x', kLeftAltPressed)}, "\x1bx"},
      {"AltGr types its character", {key('Q', u'@', kRightAltPressed | kLeftCtrlPressed)}, "@"},
      {"Control-Z ends input as Control-D does", {key('Z', u'\x1a', kLeftCtrlPressed)}, "\x04"},
      {"Escape and Tab", {key(kEscape, u'\x1b'), key(kTab, u'\t')}, "\x1b\t"},
      {"a character composed with Alt and the number pad",
       {key(kAlt, 0, kLeftAltPressed), key(0x61, 0, kLeftAltPressed),
        released(key(0x61, 0, kLeftAltPressed)), released(key(kAlt, u'\u00e7'))},
       "\xc3\xa7"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    // A new decoder for each case, so that a surrogate held at the end of one cannot reach the
    // next.
    ConsoleKeyDecoder decoder;
    std::string bytes;
    // The decoder adds to the string, so bytes holds the output of the whole case in order; events
    // that type nothing leave it unchanged.
    for (const ConsoleKeyEvent& event : test.events) decoder.take(event, bytes);
    EXPECT_EQ(bytes, test.bytes);
  }
}

}  // namespace
}  // namespace qelta
