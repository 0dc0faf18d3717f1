// Output files that are written whole or not at all. A regular file (or a name not yet taken)
// is written to a temporary file in the same folder and renamed over the name only once every
// byte is written and stored, so a failure never leaves half a file behind and never touches
// the file that was there before. Character devices, FIFOs and standard output ("-") cannot be
// replaced that way and are written directly; so are names that stand for an open descriptor
// ("/dev/stdout", "/dev/fd/N"), through that very descriptor. A symbolic link at the name is
// replaced, never followed, wherever the name stands.
//
// Each system provides the class in output_file_<os>.cpp: the temporary file created when
// open() is called, exclusively, beside the name, never through a link, and in the table that
// removeTemporaryOutputs() walks from a signal (or console control) handler without allocating
// before it exists on disk; the folder looked up once, at open(), every later step going
// through what was found then; nothing that exists at the name written, cut or replaced before
// commit(); a flush to the disk in complete(); a rename that replaces the name in one step,
// and, without Replacement::Allowed, one that never replaces it, even a name created by another
// process a moment before. Devices the system names itself (Windows: NUL, CON, COM1, ...) are
// refused, as are folders.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qelta {

// Whether commit() may replace what stands at the name by then.
enum class Replacement {
  Allowed,
  // Only a name still free at commit() is taken: a file that appeared meanwhile is kept.
  Refused,
};

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Without a successful commit() the temporary file is removed and the name left as it was.
  ~OutputFile();

  // Claims `path`: creates the temporary file (or opens the device) at once, so that a name
  // that cannot be written is told before anything is computed for it. False, with `error`
  // set, when it cannot be written: a folder, a name in a folder that is missing or cannot be
  // written, a FIFO that no process reads (refused at once rather than waited for), a device
  // that takes no bytes (/dev/full), a block device or socket.
  bool open(const std::string& path, std::string& error,
            Replacement replacement = Replacement::Allowed);
  // Writes every byte of `data`; false, with `error` set, on the first failed write.
  bool write(std::string_view data, std::string& error);
  // Makes the file whole without giving it its name yet: every byte stored, the file closed.
  // False, with `error` set, when that fails; the temporary file is then removed.
  bool complete(std::string& error);
  // Completes the file if that is still to do, then puts it in place under its name. False,
  // with `error` set, when that fails (nameTaken() tells when the reason is a name that may not
  // be replaced); the temporary file is then removed and the name left as it was.
  bool commit(std::string& error);
  // Gives up: closes, removes the temporary file; the name stays as it was.
  void discard() noexcept;

  bool isOpen() const { return fd_ >= 0; }
  // True when the name is replaced by a rename at commit() (false for direct targets).
  bool replacesByRename() const { return !temporaryName_.empty(); }
  // True after a commit() refused because something stood at the name and replacing it was
  // not allowed.
  bool nameTaken() const { return nameTaken_; }
  // The bytes still free where the file is stored, for a file that is open and stored on a
  // disk; none for pipes, devices and terminals, or when the system does not tell.
  std::optional<std::uint64_t> freeSpace() const;

 private:
  bool openDirect(std::string& error);
  bool openTemporary(std::string& error);
  bool probe(std::string& error);
  bool rename(std::string& error);
  std::string failure(std::string_view why) const;

  std::string path_;
  std::string folder_;
  std::string baseName_;
  std::string temporaryName_;
  int fd_ = -1;
  int folderFd_ = -1;
  int slot_ = -1;
  bool standardOutput_ = false;
  bool completed_ = false;
  bool nameTaken_ = false;
  Replacement replacement_ = Replacement::Allowed;
};

// Writes `contents` to `path` whole or not at all (see OutputFile). False, with `error` set to
// "NAME: reason" (for instance "out.json: No space left on device"), when it failed; an
// existing file at `path` is then unchanged.
bool writeWholeFile(const std::string& path, std::string_view contents, std::string& error);

// What a name for an output reaches, as the system tells files apart (device and file number
// here): "-" is the standard output, "/dev/stdout" and "/dev/fd/N" the descriptor, any other
// name the file it leads to, links followed. None when nothing is there (yet).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};
std::optional<FileIdentity> outputIdentity(const std::string& path);

// `handler` is called after every write call, before any rest is written, so that a signal
// that ended a blocked write early (to a FIFO or terminal that is not being read, say) is acted
// on: the break key ends the program there.
void setWriteInterruptHandler(void (*handler)());

// Removes every temporary file not yet committed. Async-signal-safe: for the handlers of the
// signals that end the program.
void removeTemporaryOutputs() noexcept;

}  // namespace qelta
