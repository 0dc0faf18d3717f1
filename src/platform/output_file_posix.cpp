// Whole-or-nothing output files on POSIX systems. The folder of a name is opened once and every
// later step goes through it (openat and friends), and the name itself is never followed when
// it is a link (O_NOFOLLOW, AT_SYMLINK_NOFOLLOW). Temporary files are created exclusively with
// the mode any new file gets, in the target's own folder so the rename is atomic; they are
// listed in a fixed table, a slot taken before the file exists, that a signal handler can walk
// without allocating.
#include "platform/output_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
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

// Takes a slot for a file about to be created: a signal that comes after this removes the file
// once it exists, and removing a name not yet (or no longer) there does no harm.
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
    std::atomic_signal_fence(std::memory_order_seq_cst);
    return static_cast<int>(i);
  }
  return -1;
}

void releaseSlot(int index) {
  if (index < 0) return;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  slots[static_cast<std::size_t>(index)].active = 0;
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

// /dev and /proc hold the system's own links (/dev/stdout, /dev/fd, /proc/self/...): one there
// is refused rather than replaced, since a file renamed over it would change the name for
// every program. /dev/shm is the users' own, like any other folder.
bool isSystemFolder(const std::string& folder) {
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(folder, error);
  if (error) return false;
  const std::string text = real.string();
  const auto within = [&text](std::string_view root) {
    return text.compare(0, root.size(), root) == 0 &&
           (text.size() == root.size() || text[root.size()] == '/');
  };
  return (within("/dev") && !within("/dev/shm")) || within("/proc");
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

// Renames without replacing: renameat2 where the system and the file system have it, else a
// hard link (which never replaces either) and the removal of the temporary name. Sets errno
// to EEXIST when the name is taken.
bool renameWithoutReplacing(int folderFd, const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(folderFd, from, folderFd, to, RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
#endif
  if (::linkat(folderFd, from, folderFd, to, 0) == 0) {
    ::unlinkat(folderFd, from, 0);
    return true;
  }
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) return false;
  // A file system with neither: the best left is to look just before renaming.
  struct stat present;
  if (::fstatat(folderFd, to, &present, AT_SYMLINK_NOFOLLOW) == 0) {
    errno = EEXIST;
    return false;
  }
  return ::renameat(folderFd, from, folderFd, to) == 0;
}

}  // namespace

OutputFile::~OutputFile() {
  discard();
}

std::string OutputFile::failure(std::string_view why) const {
  return path_ + ": " + std::string(why);
}

bool OutputFile::open(const std::string& path, std::string& error, Replacement replacement) {
  discard();
  path_ = path;
  replacement_ = replacement;
  completed_ = false;
  nameTaken_ = false;
  if (path == "-") {
    standardOutput_ = true;
    fd_ = STDOUT_FILENO;
    return probe(error);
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
    return probe(error);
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
  folderFd_ = ::open(folder_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folderFd_ < 0) {
    error = failure(std::strerror(errno));
    return false;
  }
  struct stat target;
  if (::fstatat(folderFd_, baseName_.c_str(), &target, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISDIR(target.st_mode)) {
      error = failure("is a folder");
      discard();
      return false;
    }
    if (isDirectTarget(target.st_mode)) return openDirect(error);
    if (S_ISLNK(target.st_mode) && isSystemFolder(folder_)) {
      error = failure("is a link in a system folder, which is not replaced");
      discard();
      return false;
    }
    if (!S_ISREG(target.st_mode) && !S_ISLNK(target.st_mode)) {
      error = failure("is not a regular file, character device or FIFO");
      discard();
      return false;
    }
    // A file its owner keeps from being written is not replaced behind its back either.
    if (S_ISREG(target.st_mode) &&
        ::faccessat(folderFd_, baseName_.c_str(), W_OK, AT_EACCESS) != 0) {
      error = failure(std::strerror(errno));
      discard();
      return false;
    }
  } else if (errno != ENOENT) {
    error = failure(std::strerror(errno));
    discard();
    return false;
  }
  return openTemporary(error);
}

// A zero-length write: a device that takes no bytes at all (/dev/full) or a descriptor that is
// closed fails it, and nothing reaches anyone.
bool OutputFile::probe(std::string& error) {
  if (::write(fd_, "", 0) == 0) return true;
  error = failure(std::strerror(errno));
  discard();
  return false;
}

bool OutputFile::openDirect(std::string& error) {
  const int fd = ::openat(folderFd_, baseName_.c_str(),
                          O_WRONLY | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    error = failure(errno == ENXIO ? "no process is reading this FIFO" : std::strerror(errno));
    discard();
    return false;
  }
  // The name may have been changed since it was looked at: only what may be written directly
  // is written directly, and nothing is ever cut.
  struct stat opened;
  int why = 0;
  if (::fstat(fd, &opened) != 0) {
    why = errno;
  } else if (!isDirectTarget(opened.st_mode)) {
    why = -1;
  } else if (const int flags = ::fcntl(fd, F_GETFL);
             flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    why = errno;
  }
  if (why != 0) {
    ::close(fd);
    error = failure(why > 0 ? std::strerror(why) : "changed while it was opened");
    discard();
    return false;
  }
  fd_ = fd;
  ::close(folderFd_);
  folderFd_ = -1;
  return probe(error);
}

bool OutputFile::openTemporary(std::string& error) {
  int why = EEXIST;
  for (int attempt = 0; attempt < kCreateAttempts && why == EEXIST; ++attempt) {
    std::string candidate = temporaryCandidate();
    slot_ = claimSlot(folderFd_, candidate);
    if (slot_ < 0) {
      why = EMFILE;
      break;
    }
    const int fd = ::openat(folderFd_, candidate.c_str(),
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fd_ = fd;
      temporaryName_ = std::move(candidate);
      return true;
    }
    why = errno;
    // The name belongs to someone else: the slot must not lead a handler to it.
    releaseSlot(slot_);
    slot_ = -1;
  }
  error = failure(std::strerror(why));
  discard();
  return false;
}

bool OutputFile::write(std::string_view data, std::string& error) {
  if (fd_ < 0 || completed_) {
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

std::optional<std::uint64_t> OutputFile::freeSpace() const {
  if (fd_ < 0 || completed_) return std::nullopt;
  struct stat file;
  if (::fstat(fd_, &file) != 0 || !S_ISREG(file.st_mode)) return std::nullopt;
  struct statvfs space;
  if (::fstatvfs(fd_, &space) != 0) return std::nullopt;
  return std::uint64_t{space.f_bavail} * std::uint64_t{space.f_frsize};
}

bool OutputFile::complete(std::string& error) {
  if (completed_) return true;
  if (fd_ < 0) {
    error = failure(std::strerror(EBADF));
    return false;
  }
  completed_ = true;
  if (standardOutput_) return true;
  // A disk may take the bytes and fail to store them later; only fsync tells, and a report
  // renamed over the old one before that would be lost with it after a crash.
  if (!temporaryName_.empty() && ::fsync(fd_) != 0) {
    error = failure(std::strerror(errno));
    discard();
    return false;
  }
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) {
    error = failure(std::strerror(errno));
    discard();
    return false;
  }
  return true;
}

bool OutputFile::rename(std::string& error) {
  if (replacement_ == Replacement::Refused) {
    if (renameWithoutReplacing(folderFd_, temporaryName_.c_str(), baseName_.c_str())) return true;
    nameTaken_ = errno == EEXIST;
    error = failure(nameTaken_ ? "already exists" : std::strerror(errno));
    return false;
  }
  // A device node, FIFO or folder put at the name meanwhile is left alone rather than renamed
  // over.
  struct stat present;
  if (::fstatat(folderFd_, baseName_.c_str(), &present, AT_SYMLINK_NOFOLLOW) == 0 &&
      !S_ISREG(present.st_mode) && !S_ISLNK(present.st_mode)) {
    error = failure("is no longer a regular file");
    return false;
  }
  if (::renameat(folderFd_, temporaryName_.c_str(), folderFd_, baseName_.c_str()) == 0) {
    return true;
  }
  error = failure(std::strerror(errno));
  return false;
}

bool OutputFile::commit(std::string& error) {
  if (!completed_ && !complete(error)) return false;
  if (standardOutput_) {
    fd_ = -1;
    standardOutput_ = false;
    return true;
  }
  if (temporaryName_.empty()) return true;
  if (!rename(error)) {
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
  completed_ = false;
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

std::optional<FileIdentity> outputIdentity(const std::string& path) {
  struct stat found;
  const int named = path == "-" ? STDOUT_FILENO : descriptorOfName(path);
  if (named >= 0 ? ::fstat(named, &found) != 0 : ::stat(path.c_str(), &found) != 0) {
    return std::nullopt;
  }
  return FileIdentity{static_cast<std::uint64_t>(found.st_dev),
                      static_cast<std::uint64_t>(found.st_ino)};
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
