// Writing a whole buffer to a file descriptor, through short writes and interrupted ones. Each
// system provides it in write_all_<os>.cpp calling nothing but its write (write(2), _write),
// so that a signal handler may use it too.
#pragma once

#include <cstddef>

namespace qelta {

// Writes all `size` bytes; false when a write fails (errno tells why) or takes nothing (errno
// is then 0).
bool writeAll(int fd, const char* bytes, std::size_t size);

}  // namespace qelta
