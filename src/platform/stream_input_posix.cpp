// Streams on POSIX systems: the standard input, or a FIFO opened for reading, read to its end.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/stream_input.h"

namespace qelta {

namespace {

// The number of bytes asked of one read, 65536; the buffer grows by this much before each read.
constexpr std::size_t kPiece = 1 << 16;

}  // namespace

// stat follows symbolic links, so a link to a FIFO counts as a stream; a name that stat cannot
// look up does not.
bool isStreamName(const std::string& path) {
  if (path == kStandardInputName) return true;
  struct stat named;
  return ::stat(path.c_str(), &named) == 0 && S_ISFIFO(named.st_mode);
}

bool readWholeStream(const std::string& path, std::string& bytes, std::string& error) {
  const bool standardInput = path == kStandardInputName;
  const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  bytes.clear();
  bool read = true;
  for (;;) {
    const std::size_t had = bytes.size();
    // Room for a whole piece is made first and then cut back to what arrived, as a pipe may give
    // less than was asked.
    bytes.resize(had + kPiece);
    const ssize_t got = ::read(fd, bytes.data() + had, kPiece);
    bytes.resize(had + static_cast<std::size_t>(got > 0 ? got : 0));
    if (got == 0) break;
    if (got < 0 && errno != EINTR) {
      error = std::strerror(errno);
      read = false;
      break;
    }
  }
  // The standard input was not opened here, so it is left open.
  if (!standardInput) ::close(fd);
  return read;
}

}  // namespace qelta
