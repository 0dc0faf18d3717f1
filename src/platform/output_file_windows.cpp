// Whole-or-nothing output files on Windows. The temporary file is listed in the table, then
// created with CREATE_NEW beside the target, written through a C library descriptor in binary
// mode, flushed to the disk with FlushFileBuffers and put in place with MoveFileExW, which
// replaces the name in one step (or, without MOVEFILE_REPLACE_EXISTING, never replaces it).
// It is opened with FILE_SHARE_DELETE, so that the console control handler, on its own thread,
// can remove it while it is still open. The table of temporary files is guarded by a lock, and
// once the temporary files are removed for the end of the program no output is created or put
// in place any more.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <random>

#include "platform/output_file.h"
#include "platform/wide_names_windows.h"

namespace qelta {

namespace {

constexpr std::size_t kSlotCount = 16;
constexpr int kCreateAttempts = 64;
constexpr int kStandardOutput = 1;

struct TemporarySlot {
  bool active = false;
  std::wstring name;
};

std::mutex& slotLock() {
  static std::mutex lock;
  return lock;
}

std::array<TemporarySlot, kSlotCount>& slots() {
  static std::array<TemporarySlot, kSlotCount> table;
  return table;
}

// Set, under the lock, when the program ends.
bool ending = false;

void (*writeInterrupted)() = nullptr;

constexpr int kEnding = -2;

// The slot now listing `name`; -1 when every slot is taken, kEnding when the program ends.
int claimSlot(const std::wstring& name) {
  const std::lock_guard<std::mutex> hold(slotLock());
  if (ending) return kEnding;
  for (std::size_t i = 0; i < kSlotCount; ++i) {
    TemporarySlot& slot = slots()[i];
    if (slot.active) continue;
    slot.name = name;
    slot.active = true;
    return static_cast<int>(i);
  }
  return -1;
}

void releaseSlot(int index) {
  if (index < 0) return;
  const std::lock_guard<std::mutex> hold(slotLock());
  slots()[static_cast<std::size_t>(index)].active = false;
}

std::string temporaryCandidate() {
  static std::mt19937_64 generator{std::random_device{}() ^
                                   (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
                                   GetTickCount64()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t value = generator();
  std::string name = ".qelta3-";
  for (int i = 0; i < 16; ++i) {
    name += kHex[value & 0xF];
    value >>= 4;
  }
  return name + ".tmp";
}

HANDLE handleOf(int fd) {
  return reinterpret_cast<HANDLE>(_get_osfhandle(fd));
}

bool isFolderAttribute(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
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
    fd_ = kStandardOutput;
    return true;
  }
  if (path.empty()) {
    error = failure(std::strerror(ENOENT));
    return false;
  }
  std::size_t baseStart = path.find_last_of("/\\");
  baseStart = baseStart == std::string::npos ? 0 : baseStart + 1;
  // "C:name" is a name in the current folder of drive C.
  if (baseStart == 0 && path.size() >= 2 && path[1] == ':') baseStart = 2;
  folder_ = path.substr(0, baseStart);
  baseName_ = path.substr(baseStart);
  if (baseName_.empty() || baseName_ == "." || baseName_ == "..") {
    error = failure("is a folder");
    return false;
  }
  // A device is in every folder under its name; a report "replacing" it would be lost, or
  // written to the console or a port.
  if (isDeviceName(path)) {
    error = failure("is a device, not a file");
    return false;
  }
  const DWORD attributes = GetFileAttributesW(widePath(path).c_str());
  if (isFolderAttribute(attributes)) {
    error = failure("is a folder");
    return false;
  }
  // A file its owner keeps from being written is not replaced behind its back either.
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    error = failure(std::strerror(EACCES));
    return false;
  }
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD why = GetLastError();
    if (why != ERROR_FILE_NOT_FOUND) {
      error = failure(errorText(why));
      return false;
    }
  }
  return openTemporary(error);
}

bool OutputFile::openTemporary(std::string& error) {
  DWORD why = ERROR_FILE_EXISTS;
  for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
    std::string candidate = folder_ + temporaryCandidate();
    const std::wstring wide = widePath(candidate);
    // Listed before it exists, so that the end of the program removes it whenever that comes.
    slot_ = claimSlot(wide);
    if (slot_ < 0) {
      why = slot_ == kEnding ? ERROR_OPERATION_ABORTED : ERROR_TOO_MANY_OPEN_FILES;
      slot_ = -1;
      break;
    }
    const HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr,
                                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      why = GetLastError();
      // The name is someone else's: the table must not lead to it.
      releaseSlot(slot_);
      slot_ = -1;
      if (why == ERROR_FILE_EXISTS || why == ERROR_ALREADY_EXISTS) continue;
      break;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_BINARY | _O_WRONLY);
    if (fd < 0) {
      CloseHandle(file);
      DeleteFileW(wide.c_str());
      releaseSlot(slot_);
      slot_ = -1;
      why = ERROR_TOO_MANY_OPEN_FILES;
      break;
    }
    fd_ = fd;
    temporaryName_ = std::move(candidate);
    return true;
  }
  error = failure(errorText(why));
  return false;
}

bool OutputFile::write(std::string_view data, std::string& error) {
  if (fd_ < 0 || completed_) {
    error = failure(std::strerror(EBADF));
    return false;
  }
  while (!data.empty()) {
    const unsigned chunk =
        data.size() > 0x40000000 ? 0x40000000U : static_cast<unsigned>(data.size());
    const int written = ::_write(fd_, data.data(), chunk);
    if (writeInterrupted != nullptr) writeInterrupted();
    if (written <= 0) {
      error = failure(written < 0 ? std::strerror(errno) : "nothing could be written");
      return false;
    }
    data.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

std::optional<std::uint64_t> OutputFile::freeSpace() const {
  if (fd_ < 0 || completed_ || temporaryName_.empty()) return std::nullopt;
  ULARGE_INTEGER available;
  const std::wstring folder = widePath(folder_.empty() ? std::string(".") : folder_);
  if (GetDiskFreeSpaceExW(folder.c_str(), &available, nullptr, nullptr) == 0) return std::nullopt;
  return static_cast<std::uint64_t>(available.QuadPart);
}

bool OutputFile::complete(std::string& error) {
  if (completed_) return true;
  if (fd_ < 0) {
    error = failure(std::strerror(EBADF));
    return false;
  }
  completed_ = true;
  if (standardOutput_) return true;
  const int fd = fd_;
  fd_ = -1;
  // A disk may take the bytes and fail to store them later; only the flush tells, and a report
  // moved over the old one before that would be lost with it after a crash.
  if (FlushFileBuffers(handleOf(fd)) == 0) {
    error = failure(errorText(GetLastError()));
    ::_close(fd);
    discard();
    return false;
  }
  if (::_close(fd) != 0) {
    error = failure(std::strerror(errno));
    discard();
    return false;
  }
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (!completed_ && !complete(error)) return false;
  if (standardOutput_) {
    fd_ = -1;
    standardOutput_ = false;
    return true;
  }
  const std::wstring target = widePath(path_);
  // A folder put at the name meanwhile is left alone.
  if (isFolderAttribute(GetFileAttributesW(target.c_str()))) {
    error = failure("is a folder");
    discard();
    return false;
  }
  const DWORD flags = replacement_ == Replacement::Allowed
                          ? MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH
                          : MOVEFILE_WRITE_THROUGH;
  {
    // The console control handler removes what the table lists: the rename and the release
    // are one step for it.
    const std::lock_guard<std::mutex> hold(slotLock());
    if (ending) {
      error = failure("the program is ending");
    } else if (MoveFileExW(widePath(temporaryName_).c_str(), target.c_str(), flags) == 0) {
      const DWORD why = GetLastError();
      nameTaken_ = replacement_ == Replacement::Refused &&
                   (why == ERROR_ALREADY_EXISTS || why == ERROR_FILE_EXISTS);
      error = failure(nameTaken_ ? "already exists" : errorText(why));
    } else {
      if (slot_ >= 0) slots()[static_cast<std::size_t>(slot_)].active = false;
      slot_ = -1;
      temporaryName_.clear();
      return true;
    }
  }
  discard();
  return false;
}

void OutputFile::discard() noexcept {
  if (fd_ >= 0 && !standardOutput_) ::_close(fd_);
  fd_ = -1;
  standardOutput_ = false;
  completed_ = false;
  if (!temporaryName_.empty()) DeleteFileW(widePath(temporaryName_).c_str());
  temporaryName_.clear();
  releaseSlot(slot_);
  slot_ = -1;
}

bool writeWholeFile(const std::string& path, std::string_view contents, std::string& error) {
  OutputFile file;
  return file.open(path, error) && file.write(contents, error) && file.commit(error);
}

std::optional<FileIdentity> outputIdentity(const std::string& path) {
  BY_HANDLE_FILE_INFORMATION information;
  if (path == "-") {
    if (GetFileInformationByHandle(handleOf(kStandardOutput), &information) == 0) {
      return std::nullopt;
    }
  } else {
    const HANDLE file = CreateFileW(widePath(path).c_str(), 0,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    const BOOL got = GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    if (got == 0) return std::nullopt;
  }
  return FileIdentity{
      information.dwVolumeSerialNumber,
      (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) | information.nFileIndexLow};
}

void setWriteInterruptHandler(void (*handler)()) {
  writeInterrupted = handler;
}

void removeTemporaryOutputs() noexcept {
  const std::lock_guard<std::mutex> hold(slotLock());
  ending = true;
  for (TemporarySlot& slot : slots()) {
    if (!slot.active) continue;
    slot.active = false;
    DeleteFileW(slot.name.c_str());
  }
}

}  // namespace qelta
