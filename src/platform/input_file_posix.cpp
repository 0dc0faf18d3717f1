// Input files on POSIX systems: stat before the open, fstat after it, pread.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <limits>

#include "platform/input_file.h"

namespace qelta {

// Reads a regular file at chosen offsets through one descriptor, kept in handle_ and shared by the
// methods. open() closes the previous file first and stores a descriptor only after its last
// check, so after a failure readAt() gives -1 and isFile() false.
InputFile::OpenResult InputFile::open(const std::string& path) {
  close();
  if (path.empty()) return OpenResult::CannotOpen;
  struct stat named;
  if (::stat(path.c_str(), &named) != 0) {
    if (errno == ENAMETOOLONG) return OpenResult::NameTooLong;
    return errno == EACCES ? OpenResult::PermissionDenied : OpenResult::CannotOpen;
  }
  if (!S_ISREG(named.st_mode)) return OpenResult::NotRegularFile;
  // A FIFO put at the name since the stat would block a plain open until a writer came; O_NONBLOCK
  // returns at once and fstat then refuses it.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return errno == EACCES ? OpenResult::PermissionDenied : OpenResult::CannotOpen;
  struct stat opened;
  if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
    ::close(fd);
    return OpenResult::NotRegularFile;
  }
  handle_ = fd;
  return OpenResult::Opened;
}

void InputFile::close() {
  if (handle_ != kClosed) ::close(static_cast<int>(handle_));
  handle_ = kClosed;
}

std::int64_t InputFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (handle_ == kClosed) return -1;
  // off_t is signed: a larger offset would turn negative in the cast.
  if (offset > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return -1;
  ssize_t got = 0;
  do {
    got = ::pread(static_cast<int>(handle_), buffer, size, static_cast<off_t>(offset));
  } while (got < 0 && errno == EINTR);
  return got;
}

bool InputFile::isFile(const std::string& path) const {
  struct stat opened;
  struct stat named;
  // Device and inode together identify a file, so another link to it matches too.
  return handle_ != kClosed && ::fstat(static_cast<int>(handle_), &opened) == 0 &&
         ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
         opened.st_ino == named.st_ino;
}

}  // namespace qelta
