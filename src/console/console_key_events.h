// Key events of a Windows console, as ReadConsoleInputW reports them, turned into the bytes a
// VT terminal sends for the same keys, so that one line editor serves both. Written without
// the Windows headers (the values are the system's own), so that it is tested everywhere on
// recorded events.
#pragma once

#include <cstdint>
#include <string>

namespace qelta {

// One KEY_EVENT_RECORD.
struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t repeatCount = 1;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;         // UTF-16 unit; 0 for keys that type nothing
  std::uint32_t controlKeys = 0;  // dwControlKeyState
};

namespace console_keys {
inline constexpr std::uint16_t kBackspace = 0x08;
inline constexpr std::uint16_t kTab = 0x09;
inline constexpr std::uint16_t kReturn = 0x0D;
inline constexpr std::uint16_t kShift = 0x10;
inline constexpr std::uint16_t kControl = 0x11;
inline constexpr std::uint16_t kAlt = 0x12;
inline constexpr std::uint16_t kEscape = 0x1B;
inline constexpr std::uint16_t kPageUp = 0x21;
inline constexpr std::uint16_t kPageDown = 0x22;
inline constexpr std::uint16_t kEnd = 0x23;
inline constexpr std::uint16_t kHome = 0x24;
inline constexpr std::uint16_t kLeft = 0x25;
inline constexpr std::uint16_t kUp = 0x26;
inline constexpr std::uint16_t kRight = 0x27;
inline constexpr std::uint16_t kDown = 0x28;
inline constexpr std::uint16_t kInsert = 0x2D;
inline constexpr std::uint16_t kDelete = 0x2E;

inline constexpr std::uint32_t kRightAltPressed = 0x0001;
inline constexpr std::uint32_t kLeftAltPressed = 0x0002;
inline constexpr std::uint32_t kRightCtrlPressed = 0x0004;
inline constexpr std::uint32_t kLeftCtrlPressed = 0x0008;
inline constexpr std::uint32_t kShiftPressed = 0x0010;
}  // namespace console_keys

// One INPUT_RECORD, as far as the terminal face uses it.
struct ConsoleInputEvent {
  enum class Kind { Key, WindowSize, Other };
  Kind kind = Kind::Other;
  ConsoleKeyEvent key;  // for Kind::Key
};

class ConsoleKeyDecoder {
 public:
  // Appends to `bytes` what a VT terminal sends for the event: the cursor and editing keys as
  // their control sequences, Backspace as DEL, Enter as CR, a typed character in UTF-8 (a
  // character beyond U+FFFF comes as two events), Alt with a character as ESC and the
  // character, Control-Z (the end of input on Windows) as Control-D. Releases, and keys that
  // type nothing, add nothing; a character composed with Alt and the number pad comes with the
  // release of Alt.
  void take(const ConsoleKeyEvent& event, std::string& bytes);

 private:
  void appendCharacter(char32_t character, std::string& bytes);

  char16_t highSurrogate_ = 0;
};

}  // namespace qelta
