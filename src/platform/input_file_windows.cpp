// Input files on Windows: the wide API, a name checked before the open and the handle after it
// (a disk file, not a device or pipe), reads at an offset through OVERLAPPED.
#include <windows.h>

#include "platform/input_file.h"
#include "platform/wide_names_windows.h"

namespace qelta {

namespace {

// Reads a disk file at chosen offsets through one Win32 handle, which handle_ keeps as an integer
// and this function turns back for each call. open() closes the previous file first and stores the
// new handle only once it has passed the checks, so after a failure readAt() gives -1 and isFile()
// false.
HANDLE handleOf(std::intptr_t value) {
  return reinterpret_cast<HANDLE>(value);
}

}  // namespace

InputFile::OpenResult InputFile::open(const std::string& path) {
  close();
  if (path.empty()) return OpenResult::CannotOpen;
  const std::wstring name = widePath(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (isDeviceName(path)) return OpenResult::NotRegularFile;
  if (attributes == INVALID_FILE_ATTRIBUTES) return OpenResult::CannotOpen;
  if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return OpenResult::NotRegularFile;
  // Sharing all three kinds of access lets the open succeed while another program has the file
  // open for writing.
  const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    return GetLastError() == ERROR_ACCESS_DENIED ? OpenResult::PermissionDenied
                                                 : OpenResult::CannotOpen;
  }
  BY_HANDLE_FILE_INFORMATION information;
  if (GetFileType(file) != FILE_TYPE_DISK || GetFileInformationByHandle(file, &information) == 0 ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    CloseHandle(file);
    return OpenResult::NotRegularFile;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file);
  return OpenResult::Opened;
}

void InputFile::close() {
  if (handle_ != kClosed) CloseHandle(handleOf(handle_));
  handle_ = kClosed;
}

std::int64_t InputFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (handle_ == kClosed) return -1;
  OVERLAPPED at{};
  // The offset travels as two 32-bit halves: 0x123456789 gives Offset 0x23456789 and OffsetHigh 1.
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  // ReadFile takes a 32-bit count: a size of 0x100000000 would be cast to 0 and look like the end
  // of the file. A larger request is cut to 0x40000000 bytes, so the caller may get fewer than it
  // asked for.
  const DWORD wanted = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  DWORD got = 0;
  if (ReadFile(handleOf(handle_), buffer, wanted, &got, &at) == 0) {
    // With an OVERLAPPED offset, a read starting at or past the end fails with this error; it
    // becomes 0, as pread reports it.
    return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  }
  return got;
}

bool InputFile::isFile(const std::string& path) const {
  if (handle_ == kClosed) return false;
  BY_HANDLE_FILE_INFORMATION opened;
  if (GetFileInformationByHandle(handleOf(handle_), &opened) == 0) return false;
  // Access 0 asks for attributes only, and backup semantics let a folder open too, which then
  // simply compares as different.
  const HANDLE named =
      CreateFileW(widePath(path).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (named == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION other;
  const bool same = GetFileInformationByHandle(named, &other) != 0 &&
                    other.dwVolumeSerialNumber == opened.dwVolumeSerialNumber &&
                    other.nFileIndexHigh == opened.nFileIndexHigh &&
                    other.nFileIndexLow == opened.nFileIndexLow;
  CloseHandle(named);
  return same;
}

}  // namespace qelta
