// Writing a whole buffer.
#include "platform/write_all.h"

#include <unistd.h>

#include <cerrno>

namespace qelta {

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, bytes, size);
    // A signal that came before any byte was written is no failure; after a short write the loop
    // goes on with the rest.
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    if (written == 0) {
      errno = 0;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

}  // namespace qelta
