// Writing a whole buffer on Windows, through the C library's descriptors (binary mode).
#include <io.h>

#include <cerrno>
#include <climits>

#include "platform/write_all.h"

namespace qelta {

bool writeAll(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    const unsigned chunk = size > INT_MAX ? INT_MAX : static_cast<unsigned>(size);
    const int written = ::_write(fd, bytes, chunk);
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
