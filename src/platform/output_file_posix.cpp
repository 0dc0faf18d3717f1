// Whole-or-nothing output files. Temporary files are created exclusively (never through a
// symbolic link) with the mode any new file gets, in the target's own folder so the rename is
// atomic; they are listed in a fixed table that a signal handler can walk without allocating.
#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

namespace qelta {

namespace {

constexpr std::size_t kSlotCount = 16;
constexpr std::size_t kTemporaryNameSize = 48;
constexpr int kCreateAttempts = 64;

struct TemporarySlot {
  volatile sig_atomic_t active = 0;
  int folderFd = -1;
  char name[kTemporaryNameSize] = {};
};

std::array<TemporarySlot, kSlotCount> slots;

void (*writeInterrupted)() = nullptr;

int claimSlot(int folderFd, const std::string& name) {
  if (name.size() >= kTemporaryNameSize) return -1;
  for (std::size_t i = 0; i < slots.size(); ++i) {
    TemporarySlot& slot = slots[i];
    if (slot.active != 0) continue;
    slot.folderFd = folderFd;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    // A handler that sees the slot active must see its name whole.
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.active = 1;
    return static_cast<int>(i);
  }
  return -1;
}

void releaseSlot(int index) {
  if (index >= 0) slots[static_cast<std::size_t>(index)].active = 0;
}

std::string temporaryCandidate() {
  static std::mt19937_64 generator{std::random_device{}() ^
                                   (static_cast<std::uint64_t>(::getpid()) << 32)};
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t value = generator();
  std::string name = ".qelta3-";
  for (int i = 0; i < 16; ++i) {
    name += kHex[value & 0xF];
    value >>= 4;
  }
  return name + ".tmp";
}

// Names under /dev and /proc (such as /dev/stdout) stand for descriptors and devices even when
// they lead to a regular file; a file renamed there would replace the name for everyone.
bool isSystemName(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error) return false;
  const std::string text = real.string();
  for (std::string_view root : {std::string_view("/dev"), std::string_view("/proc")}) {
    if (text.compare(0, root.size(), root) == 0 &&
        (text.size() == root.size() || text[root.size()] == '/'))
      return true;
  }
  return false;
}

// The descriptor a name stands for ("/dev/stdout", "/dev/fd/3", "/proc/self/fd/3"), or -1.
// Such a name is written through that descriptor itself: opened afresh, it would start at the
// beginning of what the shell opened, and cut a file the shell appends to.
int descriptorOfName(const std::string& path) {
  if (path == "/dev/stdin") return STDIN_FILENO;
  if (path == "/dev/stdout") return STDOUT_FILENO;
  if (path == "/dev/stderr") return STDERR_FILENO;
  for (std::string_view prefix :
       {std::string_view("/dev/fd/"), std::string_view("/proc/self/fd/")}) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    int fd = 0;
    for (std::size_t at = prefix.size(); at < path.size(); ++at) {
      if (path[at] < '0' || path[at] > '9' || fd > 100000) return -1;
      fd = fd * 10 + (path[at] - '0');
    }
    return fd;
  }
  return -1;
}

bool isDirectTarget(mode_t mode) {
  return S_ISCHR(mode) || S_ISFIFO(mode);
}

}  // namespace

OutputFile::~OutputFile() {
  discard();
}

std::string OutputFile::failure(std::string_view why) const {
  return path_ + ": " + std::string(why);
}

bool OutputFile::open(const std::string& path, std::string& error) {
  discard();
  path_ = path;
  if (path == "-") {
    standardOutput_ = true;
    fd_ = STDOUT_FILENO;
    return true;
  }
  if (path.empty()) {
    error = failure(std::strerror(ENOENT));
    return false;
  }
  if (const int named = descriptorOfName(path); named >= 0) {
    fd_ = ::fcntl(named, F_DUPFD_CLOEXEC, 0);
    if (fd_ < 0) {
      error = failure(std::strerror(errno));
      return false;
    }
    return true;
  }
  const std::size_t slash = path.rfind('/');
  const std::size_t baseStart = slash == std::string::npos ? 0 : slash + 1;
  folder_ = std::string(slash == std::string::npos ? std::string_view(".")
                        : slash == 0               ? std::string_view("/")
                                                   : std::string_view(path).substr(0, slash));
  baseName_ = path.substr(baseStart);
  if (baseName_.empty() || baseName_ == "." || baseName_ == "..") {
    error = failure("is a folder");
    return false;
  }
  struct stat target;
  if (::stat(path.c_str(), &target) == 0) {
    if (S_ISDIR(target.st_mode)) {
      error = failure("is a folder");
      return false;
    }
    if (isDirectTarget(target.st_mode)) return openDirect(error, false);
    if (!S_ISREG(target.st_mode)) {
      error = failure("is not a regular file, character device or FIFO");
      return false;
    }
    if (isSystemName(folder_)) return openDirect(error, true);
    // A file its owner keeps from being written is not replaced behind its back either.
    if (::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) {
      error = failure(std::strerror(errno));
      return false;
    }
  } else if (errno != ENOENT) {
    error = failure(std::strerror(errno));
    return false;
  }
  return openTemporary(error);
}

bool OutputFile::openDirect(std::string& error, bool truncateRegular) {
  const int fd = ::open(path_.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    error = failure(errno == ENXIO ? "no process is reading this FIFO" : std::strerror(errno));
    return false;
  }
  // The name may have been changed since it was looked at: only what may be written directly
  // is written directly.
  struct stat opened;
  int why = 0;
  if (::fstat(fd, &opened) != 0) {
    why = errno;
  } else if (!isDirectTarget(opened.st_mode) && !(truncateRegular && S_ISREG(opened.st_mode))) {
    why = -1;
  } else if (S_ISREG(opened.st_mode) && ::ftruncate(fd, 0) != 0) {
    why = errno;
  } else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    why = errno;
  }
  if (why != 0) {
    ::close(fd);
    error = failure(why > 0 ? std::strerror(why) : "changed while it was opened");
    return false;
  }
  fd_ = fd;
  return true;
}

bool OutputFile::openTemporary(std::string& error) {
  folderFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) {
    error = failure(std::strerror(errno));
    return false;
  }
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string candidate = temporaryCandidate();
    const int fd = ::openat(folderFd_, candidate.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporaryName_ = std::move(candidate);
      slot_ = claimSlot(folderFd_, temporaryName_);
      return true;
    }
    if (errno != EEXIST) break;
  }
  error = failure(std::strerror(errno));
  ::close(folderFd_);
  folderFd_ = -1;
  return false;
}

bool OutputFile::write(std::string_view data, std::string& error) {
  if (fd_ < 0) {
    error = failure(std::strerror(EBADF));
    return false;
  }
  while (!data.empty()) {
    const ssize_t written = ::write(fd_, data.data(), data.size());
    // A signal ends a blocked write early, with part of the data written or none.
    if (writeInterrupted != nullptr) writeInterrupted();
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = failure(written < 0 ? std::strerror(errno) : "nothing could be written");
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (fd_ < 0) {
    error = failure(std::strerror(EBADF));
    return false;
  }
  if (standardOutput_) {
    fd_ = -1;
    standardOutput_ = false;
    return true;
  }
  const int fd = fd_;
  fd_ = -1;
  // A disk may take the bytes and fail to store them later; only fsync tells, and a report
  // renamed over the old one before that would be lost with it after a crash.
  if (!temporaryName_.empty() && ::fsync(fd) != 0) {
    error = failure(std::strerror(errno));
    ::close(fd);
    discard();
    return false;
  }
  if (::close(fd) != 0) {
    error = failure(std::strerror(errno));
    discard();
    return false;
  }
  if (temporaryName_.empty()) return true;
  // A device node or FIFO put at the name meanwhile is left alone rather than renamed over.
  struct stat present;
  if (::fstatat(folderFd_, baseName_.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(present.st_mode) && !S_ISLNK(present.st_mode)) {
    error = failure("is no longer a regular file");
    discard();
    return false;
  }
  if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, baseName_.c_str()) != 0) {
    error = failure(std::strerror(errno));
    discard();
    return false;
  }
  releaseSlot(slot_);
  slot_ = -1;
  temporaryName_.clear();
  ::close(folderFd_);
  folderFd_ = -1;
  return true;
}

void OutputFile::discard() noexcept {
  if (fd_ >= 0 && !standardOutput_) ::close(fd_);
  fd_ = -1;
  standardOutput_ = false;
  if (!temporaryName_.empty()) ::unlinkat(folderFd_, temporaryName_.c_str(), 0);
  temporaryName_.clear();
  releaseSlot(slot_);
  slot_ = -1;
  if (folderFd_ >= 0) ::close(folderFd_);
  folderFd_ = -1;
}

bool writeWholeFile(const std::string& path, std::string_view contents, std::string& error) {
  OutputFile file;
  return file.open(path, error) && file.write(contents, error) && file.commit(error);
}

void setWriteInterruptHandler(void (*handler)()) {
  writeInterrupted = handler;
}

void removeTemporaryOutputs() noexcept {
  for (TemporarySlot& slot : slots) {
    if (slot.active == 0) continue;
    slot.active = 0;
    ::unlinkat(slot.folderFd, slot.name, 0);
  }
}

}  // namespace qelta
