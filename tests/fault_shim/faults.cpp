// Faults for the tests to bring into the built program, loaded with LD_PRELOAD:
//   QELTA_FAIL_READ_AT=OFFSET a pread that would read the byte at OFFSET fails with an I/O
//   QELTA_FAIL_READ_TIME=N    error, as a failing disk would: the N-th such read (from 1), so
//                             that a file read twice can fail the second time only;
//   QELTA_STALL_AFTER=TEXT    once the program has written exactly TEXT with fwrite, it is
//   QELTA_STALL_FD=FD         flushed and the program waits there until descriptor FD has
//                             something to read or is closed, so that a test can send a signal
//                             at a known point of a run however fast the run goes.
//   QELTA_FAIL_FSYNC=1        every fsync fails with an I/O error, as a disk that took the
//                             bytes and could not store them.
//   QELTA_FREE_BYTES=N        every file system tells N bytes free.
//   QELTA_SIGNAL_AT_CREATE=1  SIGTERM comes the moment an openat has created a temporary
//                             output file (".qelta3-..."), before the program goes on.
// Everything else goes through untouched.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::atomic<long> readsOfTheOffset{0};

long setting(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::atol(value) : -1L;
}

bool failThisRead(size_t size, off_t offset) {
  static const long failAt = setting("QELTA_FAIL_READ_AT");
  static const long failTime = setting("QELTA_FAIL_READ_TIME");
  if (failAt < 0 || offset > failAt || offset + static_cast<off_t>(size) <= failAt) return false;
  return ++readsOfTheOffset == failTime;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

ssize_t forwardRead(const char* name, int fd, void* buffer, size_t size, off_t offset) {
  if (failThisRead(size, offset)) {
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
  static const char* const stallFd = std::getenv("QELTA_STALL_FD");
  if (stallAfter != nullptr && stallFd != nullptr && size * count == std::strlen(stallAfter) &&
      std::memcmp(data, stallAfter, size * count) == 0) {
    std::fflush(stream);
    char released = 0;
    while (read(std::atoi(stallFd), &released, 1) < 0 && errno == EINTR) {
    }
  }
  return written;
}

extern "C" int fsync(int fd) {
  static const long fail = setting("QELTA_FAIL_FSYNC");
  if (fail == 1) {
    errno = EIO;
    return -1;
  }
  const auto sync = next<int (*)(int)>("fsync");
  if (sync == nullptr) {
    errno = ENOSYS;
    return -1;
  }
  return sync(fd);
}

// QELTA_FREE_BYTES=N: every file system tells N bytes free, as a small or nearly full disk
// would.
namespace {

template <typename Result>
int withFreeBytes(int result, Result* space) {
  static const long long freeBytes = [] {
    const char* value = std::getenv("QELTA_FREE_BYTES");
    return value != nullptr ? std::atoll(value) : -1LL;
  }();
  if (result == 0 && freeBytes >= 0 && space->f_frsize > 0) {
    space->f_bavail = static_cast<decltype(space->f_bavail)>(
        static_cast<unsigned long long>(freeBytes) / space->f_frsize);
  }
  return result;
}

}  // namespace

extern "C" int fstatvfs(int fd, struct statvfs* space) {
  const auto real = next<int (*)(int, struct statvfs*)>("fstatvfs");
  if (real == nullptr) return -1;
  return withFreeBytes(real(fd, space), space);
}

extern "C" int fstatvfs64(int fd, struct statvfs64* space) {
  const auto real = next<int (*)(int, struct statvfs64*)>("fstatvfs64");
  if (real == nullptr) return -1;
  return withFreeBytes(real(fd, space), space);
}

extern "C" int openat(int folder, const char* name, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list rest;
    va_start(rest, flags);
    mode = static_cast<mode_t>(va_arg(rest, int));
    va_end(rest);
  }
  const auto real = next<int (*)(int, const char*, int, ...)>("openat");
  if (real == nullptr) return -1;
  const int fd = real(folder, name, flags, mode);
  static const long signalAtCreate = setting("QELTA_SIGNAL_AT_CREATE");
  if (fd >= 0 && signalAtCreate == 1 && (flags & O_CREAT) != 0 &&
      std::strncmp(name, ".qelta3-", 8) == 0) {
    raise(SIGTERM);
  }
  return fd;
}

extern "C" int openat64(int folder, const char* name, int flags, ...) {
  mode_t mode = 0;
  if ((flags & O_CREAT) != 0) {
    va_list rest;
    va_start(rest, flags);
    mode = static_cast<mode_t>(va_arg(rest, int));
    va_end(rest);
  }
  return openat(folder, name, flags, mode);
}
