// Output files that are written whole or not at all. A regular file (or a name not yet taken)
// is written to a temporary file in the same folder and renamed over the name only once every
// byte is written and the file closed, so a failure never leaves half a file behind and never
// touches the file that was there before. Character devices, FIFOs and standard output ("-")
// cannot be replaced that way and are written directly; so are names that stand for an open
// descriptor ("/dev/stdout", "/dev/fd/N"), through that very descriptor.
// Each system provides the class in output_file_<os>.cpp: an exclusive create of the temporary
// name that never follows a link, a flush to the disk before the rename, a rename that replaces
// the name in one step, and a table of the temporary files that removeTemporaryOutputs() can
// walk from a signal (or console control) handler without allocating. Devices the system names
// itself (Windows: NUL, CON, COM1, ...) are refused, as are folders.
#pragma once

#include <string>
#include <string_view>

namespace qelta {

class OutputFile {
 public:
  OutputFile() = default;
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;
  // Without a successful commit() the temporary file is removed and the name left as it was.
  ~OutputFile();

  // Prepares writing to `path`. False, with `error` set, when it cannot be written: a folder,
  // a name in a folder that cannot be written, a FIFO that no process reads (refused at once
  // rather than waited for), a block device or socket.
  bool open(const std::string& path, std::string& error);
  // Writes every byte of `data`; false, with `error` set, on the first failed write.
  bool write(std::string_view data, std::string& error);
  // Closes the file and puts it in place under its name. False, with `error` set, when the
  // close or the rename fails; the temporary file is then removed.
  bool commit(std::string& error);
  // Gives up: closes, removes the temporary file; the name stays as it was.
  void discard() noexcept;

  bool isOpen() const { return fd_ >= 0; }
  // True when the name is replaced by a rename at commit() (false for direct targets).
  bool replacesByRename() const { return !temporaryName_.empty(); }

 private:
  bool openDirect(std::string& error, bool truncateRegular);
  bool openTemporary(std::string& error);
  std::string failure(std::string_view why) const;

  std::string path_;
  std::string folder_;
  std::string baseName_;
  std::string temporaryName_;
  int fd_ = -1;
  int folderFd_ = -1;
  int slot_ = -1;
  bool standardOutput_ = false;
};

// Writes `contents` to `path` whole or not at all (see OutputFile). False, with `error` set to
// "NAME: reason" (for instance "out.json: No space left on device"), when it failed; an
// existing file at `path` is then unchanged.
bool writeWholeFile(const std::string& path, std::string_view contents, std::string& error);

// `handler` is called after every write call, before any rest is written, so that a signal
// that ended a blocked write early (to a FIFO or terminal that is not being read, say) is acted
// on: the break key ends the program there.
void setWriteInterruptHandler(void (*handler)());

// Removes every temporary file not yet committed. Async-signal-safe: for the handlers of the
// signals that end the program.
void removeTemporaryOutputs() noexcept;

}  // namespace qelta
