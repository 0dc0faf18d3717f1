// The keys of a terminal from the bytes it sends: printable characters, the editing keys the
// answer line knows, and every other key dropped whole. The same table serves every terminal
// (xterm, VTE, tmux, screen, rxvt, the Linux console, Windows Terminal), whatever the system
// underneath: the bytes come from the terminal device, the decoding is the same everywhere.
#pragma once

#include <cstddef>
#include <string>

namespace qelta {

enum class Key {
  None,       // no key yet: the byte began or continued a sequence, or is ignored
  Character,  // a byte of the answer (a printable character, a byte of UTF-8, a tab)
  Enter,      // CR, LF, or CR LF together
  Backspace,  // BS or DEL
  Delete,     // the character under the cursor
  Left,
  Right,
  Home,
  End,
  EndOfInput,  // Control-D
  Dropped,     // a whole key of no use here (Up, a function key, Alt with a letter...)
};

struct KeyPress {
  Key key = Key::None;
  char character = '\0';  // for Key::Character
  friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// Takes the bytes one at a time and tells the key each completes.
class KeyDecoder {
 public:
  KeyPress take(unsigned char byte);

 private:
  enum class State { Ground, Escape, ControlSequence, SingleShift, LinuxFunctionKey };

  KeyPress ground(unsigned char byte);
  KeyPress controlSequence(char final) const;
  KeyPress singleShift(char final) const;

  State state_ = State::Ground;
  std::string parameters_;
  bool tooLong_ = false;
  bool afterCarriageReturn_ = false;
};

}  // namespace qelta
