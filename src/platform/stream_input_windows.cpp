// Streams on Windows: the standard input when it is a pipe or a file, or a named pipe, read to
// its end.
#include <windows.h>

#include "platform/stream_input.h"
#include "platform/wide_names_windows.h"

namespace qelta {

namespace {

constexpr DWORD kPiece = 1 << 16;

bool isPipeName(const std::string& path) {
  return path.rfind("\\\\.\\pipe\\", 0) == 0;
}

}  // namespace

bool isStreamName(const std::string& path) {
  return path == kStandardInputName || isPipeName(path);
}

bool readWholeStream(const std::string& path, std::string& bytes, std::string& error) {
  const bool standardInput = path == kStandardInputName;
  const HANDLE stream = standardInput
                            ? GetStdHandle(STD_INPUT_HANDLE)
                            : CreateFileW(widePath(path).c_str(), GENERIC_READ, 0, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (stream == INVALID_HANDLE_VALUE || stream == nullptr) {
    error = "it cannot be opened";
    return false;
  }
  bytes.clear();
  bool read = true;
  for (;;) {
    const std::size_t had = bytes.size();
    bytes.resize(had + kPiece);
    DWORD got = 0;
    const BOOL done = ReadFile(stream, bytes.data() + had, kPiece, &got, nullptr);
    bytes.resize(had + got);
    if (done != 0 && got == 0) break;
    if (done == 0) {
      // The writer's end closed: the whole stream has been read.
      if (GetLastError() == ERROR_BROKEN_PIPE) break;
      error = "it cannot be read";
      read = false;
      break;
    }
  }
  if (!standardInput) CloseHandle(stream);
  return read;
}

}  // namespace qelta
