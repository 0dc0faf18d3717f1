// The key table over the sequences terminals send: every key decoded as one press, and a
// letter typed after it still a letter of its own.
#include "console/key_decoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qelta {
namespace {

// The bytes of one key and the single press they must give, Key::Dropped where the key is
// recognised but has no use in line editing.
struct Sequence {
  const char* what;
  std::string bytes;
  Key key;
};

// The final byte alone does not settle the key: ESC [ P is Delete, but ESC O P and ESC [ 1 ; 2 P
// are F1 and dropped. Nor does the first letter or bracket after ESC [ end every sequence: in ESC
// [ [ A the second bracket must be taken as part of the key, or the "A" would be typed. The "$"
// and "^" of rxvt end a key just as "~" does.
const Sequence kSequences[] = {
    {"Left", "\x1b[D", Key::Left},
    {"Right", "\x1b[C", Key::Right},
    {"Left, application mode", "\x1bOD", Key::Left},
    {"Right, application mode", "\x1bOC", Key::Right},
    {"Control-Left (xterm, VTE, Windows Terminal)", "\x1b[1;5D", Key::Left},
    {"Shift-Right", "\x1b[1;2C", Key::Right},
    {"Alt-Left (ESC ESC)", "\x1b\x1b[D", Key::Left},
    {"Shift-Left (rxvt)", "\x1b[d", Key::Left},
    {"Control-Right (rxvt)", "\x1bOc", Key::Right},
    {"Home (xterm)", "\x1b[H", Key::Home},
    {"End (xterm)", "\x1b[F", Key::End},
    {"Home, application mode", "\x1bOH", Key::Home},
    {"End, application mode", "\x1bOF", Key::End},
    {"Home (tmux, screen, the Linux console)", "\x1b[1~", Key::Home},
    {"End (tmux, screen, the Linux console)", "\x1b[4~", Key::End},
    {"Home (rxvt)", "\x1b[7~", Key::Home},
    {"End (rxvt)", "\x1b[8~", Key::End},
    {"Control-Home", "\x1b[1;5H", Key::Home},
    {"Shift-End (rxvt)", "\x1b[8$", Key::End},
    {"Delete", "\x1b[3~", Key::Delete},
    {"Delete (st)", "\x1b[P", Key::Delete},
    {"Control-Delete", "\x1b[3;5~", Key::Delete},
    {"Control-Delete (rxvt)", "\x1b[3^", Key::Delete},
    {"Backspace (DEL)", "\x7f", Key::Backspace},
    {"Backspace (BS)", "\b", Key::Backspace},
    {"Enter (CR)", "\r", Key::Enter},
    {"Enter (LF)", "\n", Key::Enter},
    {"Enter (CR LF)", "\r\n", Key::Enter},
    {"Escape, then Enter", "\x1b\r", Key::Enter},
    {"Control-D", "\x04", Key::EndOfInput},
    {"Up", "\x1b[A", Key::Dropped},
    {"Down", "\x1b[B", Key::Dropped},
    {"Up, application mode", "\x1bOA", Key::Dropped},
    {"Control-Down", "\x1b[1;5B", Key::Dropped},
    {"Insert", "\x1b[2~", Key::Dropped},
    {"Page Up", "\x1b[5~", Key::Dropped},
    {"Page Down", "\x1b[6~", Key::Dropped},
    {"Shift-Tab", "\x1b[Z", Key::Dropped},
    {"Keypad 5", "\x1b[E", Key::Dropped},
    {"F1", "\x1bOP", Key::Dropped},
    {"F2", "\x1bOQ", Key::Dropped},
    {"F3", "\x1bOR", Key::Dropped},
    {"F4", "\x1bOS", Key::Dropped},
    {"F5", "\x1b[15~", Key::Dropped},
    {"F6", "\x1b[17~", Key::Dropped},
    {"F7", "\x1b[18~", Key::Dropped},
    {"F8", "\x1b[19~", Key::Dropped},
    {"F9", "\x1b[20~", Key::Dropped},
    {"F10", "\x1b[21~", Key::Dropped},
    {"F11", "\x1b[23~", Key::Dropped},
    {"F12", "\x1b[24~", Key::Dropped},
    {"F1 (rxvt, PuTTY)", "\x1b[11~", Key::Dropped},
    {"Shift-F1 (xterm)", "\x1b[1;2P", Key::Dropped},
    {"Control-F3", "\x1b[1;5R", Key::Dropped},
    {"Control-F12", "\x1b[24;5~", Key::Dropped},
    {"F1 with a modifier (old xterm)", "\x1bO5P", Key::Dropped},
    {"F1 (the Linux console)", "\x1b[[A", Key::Dropped},
    {"F5 (the Linux console)", "\x1b[[E", Key::Dropped},
    {"Start of a bracketed paste", "\x1b[200~", Key::Dropped},
    {"A mouse report", "\x1b[<0;10;5M", Key::Dropped},
    {"Alt-x", "\x1bx", Key::Dropped},
    {"Too long to be a key", "\x1b[1;2;3;4;5;6;7;8;9;10~", Key::Dropped},
};

// The presses the bytes give, the empty ones left out.
std::vector<KeyPress> pressesOf(KeyDecoder& decoder, const std::string& bytes) {
  std::vector<KeyPress> presses;
  for (const char byte : bytes) {
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xC3 would otherwise be
    // -61.
    const KeyPress press = decoder.take(static_cast<unsigned char>(byte));
    // None means that a byte gave no press, as inside an unfinished sequence. Dropped is kept, so
    // a test can tell a sequence swallowed as one key from bytes that gave nothing.
    if (press.key != Key::None) presses.push_back(press);
  }
  return presses;
}

TEST(KeyDecodingTest, EachSequenceIsOneKeyAndWhatFollowsIsTypedAgain) {
  for (const Sequence& sequence : kSequences) {
    SCOPED_TRACE(sequence.what);
    KeyDecoder decoder;
    // Exactly one press is expected, so a sequence that ended early would fail by the characters
    // typed after it. CR LF must give one Enter, not two, and the overlong sequence must be
    // swallowed up to its "~".
    EXPECT_EQ(pressesOf(decoder, sequence.bytes),
              (std::vector<KeyPress>{KeyPress{sequence.key, '\0'}}));
    // The same decoder goes on, so this fails if the sequence is still open and takes the "x" as
    // its own. After a lone CR it also shows that only an LF is passed over, not whatever byte
    // comes next.
    EXPECT_EQ(pressesOf(decoder, "x"), (std::vector<KeyPress>{KeyPress{Key::Character, 'x'}}));
  }
}

TEST(KeyDecodingTest, PrintableBytesTabAndUtf8AreCharactersOtherControlsNothing) {
  KeyDecoder decoder;
  // The decoder works by bytes: the accented letter is two presses, C3 and A9, and joining them is
  // left to the caller. The controls 01 and 1F give None, not Dropped, so pressesOf leaves them
  // out.
  EXPECT_EQ(pressesOf(decoder, "a\t\xc3\xa9\x01\x1f"),
            (std::vector<KeyPress>{{Key::Character, 'a'},
                                   {Key::Character, '\t'},
                                   {Key::Character, '\xc3'},
                                   {Key::Character, '\xa9'}}));
}

TEST(KeyDecodingTest, AControlCharacterBreaksASequenceOffAndCounts) {
  KeyDecoder decoder;
  // The unfinished ESC [ 1 vanishes without a Dropped press of its own; only the Enter is
  // reported.
  EXPECT_EQ(pressesOf(decoder, "\x1b[1\r"), (std::vector<KeyPress>{{Key::Enter, '\0'}}));
  // The same holds after ESC O, where DEL is not taken as the final byte of the sequence.
  EXPECT_EQ(pressesOf(decoder, "\x1bO\x7f"), (std::vector<KeyPress>{{Key::Backspace, '\0'}}));
}

}  // namespace
}  // namespace qelta
