// Console key events to VT bytes.
#include "console/console_key_events.h"

#include <algorithm>
#include <string_view>

namespace qelta {

namespace {

// Enough for any key held down; a longer run is cut rather than flooding the answer.
constexpr std::uint16_t kLongestRepeat = 256;

constexpr char kEndOfTransmission = '\x04';
constexpr char16_t kSubstitute = 0x1A;
constexpr char32_t kReplacement = 0xFFFD;

// An empty result sends the caller on to the event's character, which is how Tab and Escape, not
// listed here, are handled.
std::string_view sequenceOf(std::uint16_t virtualKey) {
  using namespace console_keys;
  switch (virtualKey) {
    case kLeft:
      return "\x1b[D";
    case kRight:
      return "\x1b[C";
    case kUp:
      return "\x1b[A";
    case kDown:
      return "\x1b[B";
    case kHome:
      return "\x1b[H";
    case kEnd:
      return "\x1b[F";
    case kInsert:
      return "\x1b[2~";
    case kDelete:
      return "\x1b[3~";
    case kPageUp:
      return "\x1b[5~";
    case kPageDown:
      return "\x1b[6~";
    case kBackspace:
      return "\x7f";
    case kReturn:
      return "\r";
    default:
      return {};
  }
}

bool isHighSurrogate(char16_t unit) {
  return unit >= 0xD800 && unit <= 0xDBFF;
}

bool isLowSurrogate(char16_t unit) {
  return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

void ConsoleKeyDecoder::take(const ConsoleKeyEvent& event, std::string& bytes) {
  using namespace console_keys;
  const bool composed = !event.keyDown && event.virtualKey == kAlt && event.character != 0;
  if (!event.keyDown && !composed) return;
  // A repeat count of 0 still counts as one press.
  const int times = std::clamp<int>(event.repeatCount, 1, kLongestRepeat);
  // Looked up before the character, so Backspace gives DEL whatever character its event carries.
  // The modifiers are not consulted: Control-Left sends the same bytes as Left.
  if (const std::string_view sequence = sequenceOf(event.virtualKey); !sequence.empty()) {
    highSurrogate_ = 0;
    for (int i = 0; i < times; ++i) bytes += sequence;
    return;
  }
  const char16_t unit = event.character;
  // Returns without touching highSurrogate_, so a Shift press arriving between the two halves of a
  // pair does not break it.
  if (unit == 0) return;
  if (isHighSurrogate(unit)) {
    // Two high halves in a row: the first can no longer be completed and becomes U+FFFD, while the
    // second waits for its low half.
    if (highSurrogate_ != 0) appendCharacter(kReplacement, bytes);
    highSurrogate_ = unit;
    return;
  }
  char32_t character = unit;
  if (isLowSurrogate(unit)) {
    // For example 0xD83D then 0xDE00: 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A low half with
    // nothing waiting becomes U+FFFD.
    character = highSurrogate_ != 0
                    ? 0x10000 + ((static_cast<char32_t>(highSurrogate_) - 0xD800) << 10) +
                          (static_cast<char32_t>(unit) - 0xDC00)
                    : kReplacement;
  } else if (highSurrogate_ != 0) {
    appendCharacter(kReplacement, bytes);
  }
  highSurrogate_ = 0;
  // Alt on its own (AltGr is Control and the right Alt together, and types characters).
  const bool control = (event.controlKeys & (kLeftCtrlPressed | kRightCtrlPressed)) != 0;
  const bool alt = (event.controlKeys & (kLeftAltPressed | kRightAltPressed)) != 0;
  for (int i = 0; i < times; ++i) {
    // The ESC goes before each repetition, so every repeat reads as a whole Alt key. A composed
    // character arrives with the release of Alt itself and must not be taken for Alt with a
    // character.
    if (alt && !control && !composed) bytes += '\x1b';
    if (character == kSubstitute) {
      bytes += kEndOfTransmission;
    } else {
      appendCharacter(character, bytes);
    }
  }
}

// UTF-8 in one to four bytes: U+20AC gives E2 82 AC. The caller never passes a lone surrogate, and
// the largest value a pair can give is 0x10FFFF, which fits four bytes.
void ConsoleKeyDecoder::appendCharacter(char32_t c, std::string& bytes) {
  if (c < 0x80) {
    bytes += static_cast<char>(c);
  } else if (c < 0x800) {
    bytes += static_cast<char>(0xC0 | (c >> 6));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    bytes += static_cast<char>(0xE0 | (c >> 12));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    bytes += static_cast<char>(0xF0 | (c >> 18));
    bytes += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    bytes += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    bytes += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace qelta
