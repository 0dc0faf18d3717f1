// UTF-8 and UTF-16 names, long paths and device names on Windows.
#include "platform/wide_names_windows.h"

#include <windows.h>

#include <cerrno>
#include <cstring>

namespace qelta {

namespace {

// Asks first for the size and then converts into a string of just that size. The length is passed
// explicitly, so no terminating null is counted. For a non-empty text an empty result means that
// the conversion failed, which is what wideText tests.
std::wstring converted(UINT codePage, DWORD flags, std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(codePage, flags, text.data(), size, nullptr, 0);
  if (wide <= 0) return {};
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), size, result.data(), wide);
  return result;
}

bool isSeparator(wchar_t c) {
  return c == L'\\' || c == L'/';
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::wstring wideText(std::string_view text) {
  if (text.empty()) return {};
  // The flag makes bytes that are not UTF-8 fail the conversion instead of being replaced, so this
  // call doubles as the test for valid UTF-8.
  std::wstring wide = converted(CP_UTF8, MB_ERR_INVALID_CHARS, text);
  if (!wide.empty()) return wide;
  // GetConsoleCP gives 0 when there is no console to ask; the ANSI code page then takes its place.
  const UINT console = GetConsoleCP();
  wide = converted(console != 0 ? console : CP_ACP, 0, text);
  return wide.empty() ? converted(CP_ACP, 0, text) : wide;
}

std::string utf8Text(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, result.data(), bytes, nullptr, nullptr);
  return result;
}

std::wstring widePath(std::string_view name) {
  std::wstring wide = wideText(name);
  if (wide.size() >= 4 && isSeparator(wide[0]) && isSeparator(wide[1]) &&
      (wide[2] == L'?' || wide[2] == L'.') && isSeparator(wide[3])) {
    return wide;
  }
  // Folders are limited to 248 characters, files to 260, each with its terminating null.
  constexpr std::size_t kShortEnough = 240;
  // A shorter name is passed as it was typed, so a relative one stays relative.
  if (wide.size() < kShortEnough) return wide;
  // Called without a buffer, it returns the size with the terminating null; the call below returns
  // the length without it. A successful second call therefore gives less than `needed`.
  const DWORD needed = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return wide;
  std::wstring full(needed, L'\0');
  const DWORD written = GetFullPathNameW(wide.c_str(), needed, full.data(), nullptr);
  if (written == 0 || written >= needed) return wide;
  full.resize(written);
  // A share loses its two leading separators to the prefix: \\server\data\f becomes
  // \\?\UNC\server\data\f.
  if (full.size() >= 2 && isSeparator(full[0]) && isSeparator(full[1])) {
    return L"\\\\?\\UNC\\" + full.substr(2);
  }
  // Windows does not tidy a name behind this prefix, so it has to be absolute and written with
  // backslashes, as GetFullPathNameW has left it.
  return L"\\\\?\\" + full;
}

bool isDeviceName(std::string_view name) {
  if (name.size() >= 4 && isSeparator(name[0]) && isSeparator(name[1]) && isSeparator(name[3])) {
    if (name[2] == '.') return true;
    if (name[2] == '?') {
      // \\?\C:\data and \\?\UNC\server\data are ordinary paths and go on to the test of their last
      // part; whatever else follows the prefix is a device.
      const std::string_view rest = name.substr(4);
      const bool drive = rest.size() >= 2 && rest[1] == ':';
      const bool unc = rest.size() >= 4 && upper(rest[0]) == 'U' && upper(rest[1]) == 'N' &&
                       upper(rest[2]) == 'C' && isSeparator(rest[3]);
      if (!drive && !unc) return true;
    }
  }
  // "CON:" names the device as "CON" does; "C:" alone is a drive.
  std::string_view rest = name;
  if (rest.size() > 2 && rest.back() == ':') rest.remove_suffix(1);
  // The last part starts after the last separator or colon. "C:con.txt" gives "con.txt", cut at
  // its first dot to "con" and compared as "CON", so it is a device.
  std::size_t start = rest.size();
  while (start > 0 && !isSeparator(rest[start - 1]) && rest[start - 1] != ':') --start;
  std::string_view base = rest.substr(start);
  base = base.substr(0, base.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  std::string word;
  for (const char c : base) word += upper(c);
  for (const char* device : {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"}) {
    if (word == device) return true;
  }
  // The length of 4 and the digit range leave COM0 and COM10 as ordinary names.
  return word.size() == 4 && (word.compare(0, 3, "COM") == 0 || word.compare(0, 3, "LPT") == 0) &&
         word[3] >= '1' && word[3] <= '9';
}

std::string errorText(unsigned long code) {
  // Stays 0 for a code without a counterpart in errno, which sends the function on to the system's
  // own text.
  int number = 0;
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      number = ENOENT;
      break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
      number = EACCES;
      break;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      number = EEXIST;
      break;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      number = ENOSPC;
      break;
    case ERROR_FILENAME_EXCED_RANGE:
      number = ENAMETOOLONG;
      break;
    case ERROR_DIRECTORY:
      number = ENOTDIR;
      break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      number = ENOMEM;
      break;
    case ERROR_INVALID_NAME:
      number = EINVAL;
      break;
    default:
      break;
  }
  if (number != 0) return std::strerror(number);
  // With ALLOCATE_BUFFER the system stores the address of its own buffer here, hence the cast of
  // the pointer's address below and the LocalFree after the text is copied.
  wchar_t* text = nullptr;
  const DWORD size = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = size > 0 ? utf8Text(std::wstring_view(text, size)) : std::string();
  if (text != nullptr) LocalFree(text);
  // System messages end in a full stop and a line break; these go, so that the text can stand
  // inside a longer message.
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == '.' || message.back() == ' ')) {
    message.pop_back();
  }
  return message.empty() ? "system error " + std::to_string(code) : message;
}

}  // namespace qelta
