// The key table. A sequence is ESC [ (CSI) or ESC O (SS3), parameters, and one final byte;
// the parameters may carry a modifier ("1;5" for Control), which changes nothing here, so that
// Control-Left is Left. The Linux console's function keys are ESC [ [ and one letter.
#include "console/key_decoding.h"

namespace qelta {

namespace {

constexpr unsigned char kEscape = 0x1b;
constexpr unsigned char kBackspace = 0x08;
constexpr unsigned char kDelete = 0x7f;
constexpr unsigned char kEndOfText = 0x04;
// Longer parameters are still consumed whole, but the key is dropped.
constexpr std::size_t kLongestParameters = 16;

constexpr KeyPress press(Key key) {
  return KeyPress{key, '\0'};
}

bool isFinal(unsigned char byte) {
  // "$" ends rxvt's Shift sequences ("ESC [ 3 $"); no key sends it as an intermediate.
  return (byte >= 0x40 && byte <= 0x7e) || byte == '$';
}

bool isParameter(unsigned char byte) {
  return byte >= 0x20 && byte <= 0x3f && byte != '$';
}

}  // namespace

KeyPress KeyDecoder::take(unsigned char byte) {
  switch (state_) {
    case State::Ground:
      return ground(byte);
    case State::Escape:
      if (byte == '[' || byte == 'O') {
        state_ = byte == '[' ? State::ControlSequence : State::SingleShift;
        parameters_.clear();
        tooLong_ = false;
        return press(Key::None);
      }
      // Escape pressed twice, or Alt with a cursor key (ESC ESC [ D): still the start.
      if (byte == kEscape) return press(Key::None);
      state_ = State::Ground;
      // Escape alone, then Enter or Backspace: that key counts. Alt with a printable key:
      // neither is part of the answer.
      if (byte < 0x20 || byte == kDelete) return ground(byte);
      return press(Key::Dropped);
    case State::ControlSequence:
      if (byte == '[' && parameters_.empty()) {
        state_ = State::LinuxFunctionKey;
        return press(Key::None);
      }
      [[fallthrough]];
    case State::SingleShift: {
      if (isParameter(byte)) {
        if (parameters_.size() < kLongestParameters) {
          parameters_ += static_cast<char>(byte);
        } else {
          tooLong_ = true;
        }
        return press(Key::None);
      }
      const bool csi = state_ == State::ControlSequence;
      state_ = State::Ground;
      if (isFinal(byte)) {
        if (tooLong_) return press(Key::Dropped);
        const char final = static_cast<char>(byte);
        return csi ? controlSequence(final) : singleShift(final);
      }
      // A control character breaks the sequence off and counts on its own.
      return ground(byte);
    }
    case State::LinuxFunctionKey:
      state_ = State::Ground;
      return press(Key::Dropped);
  }
  return press(Key::None);
}

KeyPress KeyDecoder::ground(unsigned char byte) {
  const bool carriageReturnBefore = afterCarriageReturn_;
  afterCarriageReturn_ = false;
  switch (byte) {
    case '\r':
      afterCarriageReturn_ = true;
      return press(Key::Enter);
    case '\n':
      return press(carriageReturnBefore ? Key::None : Key::Enter);
    case kEscape:
      state_ = State::Escape;
      return press(Key::None);
    case kBackspace:
    case kDelete:
      return press(Key::Backspace);
    case kEndOfText:
      return press(Key::EndOfInput);
    default:
      if (byte == '\t' || byte >= 0x20) return KeyPress{Key::Character, static_cast<char>(byte)};
      return press(Key::None);
  }
}

// CSI keys: cursor keys by letter, or numbered keys ending in "~" (rxvt: "^" with Control,
// "$" with Shift, "@" with both). A private sequence ("<", "?", ">" first) is no key.
KeyPress KeyDecoder::controlSequence(char final) const {
  if (!parameters_.empty() && (parameters_[0] < '0' || parameters_[0] > ';')) {
    return press(Key::Dropped);
  }
  const std::string number = parameters_.substr(0, parameters_.find(';'));
  switch (final) {
    case 'C':
    case 'c':  // rxvt: Shift-Right
      return press(Key::Right);
    case 'D':
    case 'd':  // rxvt: Shift-Left
      return press(Key::Left);
    case 'H':
      return press(Key::Home);
    case 'F':
      return press(Key::End);
    case 'P':
      // Alone, st's Delete; with parameters, xterm's F1 with a modifier.
      return press(parameters_.empty() ? Key::Delete : Key::Dropped);
    case '~':
    case '^':
    case '$':
    case '@':
      if (number == "1" || number == "7") return press(Key::Home);
      if (number == "4" || number == "8") return press(Key::End);
      if (number == "3") return press(Key::Delete);
      // Insert, the page keys, the function keys, the marks of a bracketed paste.
      return press(Key::Dropped);
    default:
      // Up, Down, the keypad's centre, Shift-Tab, and whatever else may come.
      return press(Key::Dropped);
  }
}

// SS3 keys: cursor keys in application mode, F1 to F4, the keypad in application mode.
KeyPress KeyDecoder::singleShift(char final) const {
  switch (final) {
    case 'C':
    case 'c':  // rxvt: Control-Right
      return press(Key::Right);
    case 'D':
    case 'd':  // rxvt: Control-Left
      return press(Key::Left);
    case 'H':
      return press(Key::Home);
    case 'F':
      return press(Key::End);
    default:
      return press(Key::Dropped);
  }
}

}  // namespace qelta
