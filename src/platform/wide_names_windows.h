// Names between the program, which holds them in UTF-8, and the wide (UTF-16) Windows API.
#pragma once

#include <string>
#include <string_view>

namespace qelta {

// UTF-16 of `text`: as UTF-8 when it is valid UTF-8, else in the console's input code page (a
// name typed in a console whose face reads bytes), else in the ANSI code page.
std::wstring wideText(std::string_view text);
// UTF-8 of UTF-16 `text`; an unpaired surrogate becomes U+FFFD.
std::string utf8Text(std::wstring_view text);
// The name to hand to the wide file API: `name` in UTF-16, made absolute and given the long-path
// prefix (\\?\ before the drive) when it is too long for the old limit of 260 characters.
// Device names (\\.\...) and names already prefixed are passed as they are.
std::wstring widePath(std::string_view name);
// True when the last part of `name` is a device Windows keeps in every folder (CON, PRN, AUX,
// NUL, COM1 to COM9, LPT1 to LPT9, CONIN$, CONOUT$, also with an extension), or `name` is in
// the device namespace (\\.\... or \\?\ followed by no drive).
bool isDeviceName(std::string_view name);
// The text of the C library's errno message that stands for the Win32 error `code`, so that
// messages read as on other systems; the system's own text for an error with no such match.
std::string errorText(unsigned long code);

}  // namespace qelta
