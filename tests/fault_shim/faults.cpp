// Faults for the tests to bring into the built program, loaded with LD_PRELOAD:
//   QELTA_FAIL_PREAD_CALL=N   the N-th pread of the process (from 1) fails with an I/O error,
//                             as a failing disk would;
//   QELTA_STALL_AFTER=TEXT    once the program has written exactly TEXT with fwrite, it is
//                             flushed and the program waits there for a signal, so that a test
//                             can send one at a known point of a run however fast it goes.
// Everything else goes through untouched.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> preadCalls{0};

bool failThisRead() {
  static const long failing = [] {
    const char* setting = std::getenv("QELTA_FAIL_PREAD_CALL");
    return setting != nullptr ? std::atol(setting) : 0L;
  }();
  return ++preadCalls == failing;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

ssize_t forwardRead(const char* name, int fd, void* buffer, size_t size, off_t offset) {
  if (failThisRead()) {
    errno = EIO;
    return -1;
  }
  const auto read = next<ssize_t (*)(int, void*, size_t, off_t)>(name);
  if (read == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return read(fd, buffer, size, offset);
}

}  // namespace

extern "C" ssize_t pread(int fd, void* buffer, size_t size, off_t offset) {
  return forwardRead("pread", fd, buffer, size, offset);
}

extern "C" ssize_t pread64(int fd, void* buffer, size_t size, off_t offset) {
  return forwardRead("pread64", fd, buffer, size, offset);
}

extern "C" size_t fwrite(const void* data, size_t size, size_t count, FILE* stream) {
  const auto write = next<size_t (*)(const void*, size_t, size_t, FILE*)>("fwrite");
  if (write == nullptr) return 0;
  const size_t written = write(data, size, count, stream);
  static const char* const stallAfter = std::getenv("QELTA_STALL_AFTER");
  if (stallAfter != nullptr && size * count == std::strlen(stallAfter) &&
      std::memcmp(data, stallAfter, size * count) == 0) {
    std::fflush(stream);
    pause();
  }
  return written;
}
