// A regular file opened for reading at offsets: the one way the program reads a data file.
// Each operating system provides, in input_file_<os>.cpp:
//   - open(): tells a file (or a folder on its path) that may not be read for its permissions
//     from one that cannot be opened otherwise; refuses a name that is no regular file before
//     opening it (an open of a device or FIFO may wait, or have effects), and again on the opened
//     file, should the name have changed in between; never makes the file the controlling terminal;
//     binary, no newline translation;
//   - readAt(): a read at an offset that does not move a shared position, retried when a
//     signal interrupts it;
//   - isFile(): whether a name leads to the very file that is open (same device and file id).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace qelta {

class InputFile {
 public:
  enum class OpenResult { Opened, CannotOpen, PermissionDenied, NotRegularFile, NameTooLong };

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { close(); }

  OpenResult open(const std::string& path);
  void close();
  bool isOpen() const { return handle_ != kClosed; }
  // Reads up to `size` bytes at `offset`: how many were read, 0 at the end, -1 when the read
  // failed or `offset` is past what the system can address.
  std::int64_t readAt(std::uint64_t offset, char* buffer, std::size_t size);
  // True when `path` names the very file that is open, under whatever name.
  bool isFile(const std::string& path) const;

 private:
  static constexpr std::intptr_t kClosed = -1;
  // A file descriptor or a handle, as the system has it.
  std::intptr_t handle_ = kClosed;
};

}  // namespace qelta
