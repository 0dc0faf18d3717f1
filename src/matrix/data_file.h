// The data file, read a character at a time and by whitespace-separated whole numbers. Lines
// end with CR LF, CR, or LF alone; a character of code 26 ends the file as the physical end does.
// The file is opened once and checked on the open descriptor, so a name changed afterwards
// cannot put a device or FIFO under the reader. A read error, or an end earlier than an earlier
// reading found (the file was cut while the program waited), reads as the end of the file and
// is remembered for the run to report. The break key is looked at once per block read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/input_file.h"

namespace qelta {

inline constexpr char kEndOfFile = 26;

class DataFile {
 public:
  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();

  enum class OpenFailure { None, CannotOpen, PermissionDenied, NotRegularFile, NameTooLong };

  // Opens a regular file for reading; false when it cannot be opened or is not a regular file
  // (openFailure() tells which).
  bool open(const std::string& path);
  // Takes the whole content of a stream (the standard input, a pipe) as the file, so that it is
  // read, and gone back in, as a file is.
  void openContent(std::string content);
  void close();
  bool isOpen() const { return file_.isOpen() || inMemory_; }
  OpenFailure openFailure() const { return openFailure_; }
  // True when `path` names the very file that is open, under whatever name.
  bool isFile(const std::string& path) const;

  // A read failed since the file was opened; what was left reads as the end of the file.
  bool readFailed() const { return readFailed_; }
  // The file ended before a point an earlier reading had reached: it changed while it was read.
  bool changedWhileRead() const { return changed_; }

  // The next character is CR, code 26, an LF that does not follow a CR, or there is none.
  bool atLineEnd() {
    const int c = peek();
    return c == -1 || c == kEndOfFile || c == '\r' || (c == '\n' && previous_ != '\r');
  }
  // The next character is code 26, or there is none.
  bool atFileEnd() {
    const int c = peek();
    return c == -1 || c == kEndOfFile;
  }
  // Consumes through the next line end (CR and the LF right after it, or a lone LF); stops
  // before a code 26 and at the end.
  void nextLine();
  // The next character, consumed; code 26 without consuming anything when none is left.
  char readChar() {
    const int c = peek();
    if (c == -1) return kEndOfFile;
    advance();
    return static_cast<char>(c);
  }
  // Copies to `out` the symbols that follow on this line, passing over blanks and tabs, until
  // `wanted` are copied or the line (or the block read) ends; returns how many. The same as
  // that many readChar calls that skip blanks, a block at a time.
  std::size_t readSymbolsOnLine(char* out, std::size_t wanted);
  // A whole number, or 0 when there is none; `failed` tells a run that is not a number. A run
  // too long to be a number is consumed whole and fails.
  std::int32_t readInteger(bool& failed);
  // The characters up to the line end (not consumed), at most `largestLength` of them.
  std::string readText(std::size_t largestLength);

  // Where the next character will be read, and a way back there, so that the reader can look
  // ahead through the rows and come back to what follows them.
  std::uint64_t position() const;
  bool seek(std::uint64_t position);
  // Whether the file is at least `length` bytes long, so that a matrix is not made larger than
  // the file could fill.
  bool holdsAtLeast(std::uint64_t length);

 private:
  // The next byte (0..255), or -1 when none is left. These are inline: names and states are
  // read a character at a time, and a line may run to megabytes.
  int peek() {
    if (next_ == filled_ && !refill()) return -1;
    return static_cast<unsigned char>(buffer_[next_]);
  }
  // Consumes the byte peek() has just returned.
  void advance() {
    previous_ = buffer_[next_];
    ++next_;
  }
  bool refill();
  std::int64_t readAt(std::uint64_t offset, char* buffer, std::size_t size);

  InputFile file_;
  // A stream read whole: the file is this content instead of file_.
  std::string content_;
  bool inMemory_ = false;
  std::vector<char> buffer_;
  // File offset of buffer_[0]; buffer_[next_..filled_) is still to be read.
  std::uint64_t bufferStart_ = 0;
  std::size_t next_ = 0;
  std::size_t filled_ = 0;
  // The furthest offset any read has reached: the file is known to be at least this long.
  std::uint64_t known_ = 0;
  // The end was met at bufferStart_ + filled_: nothing more is read until a seek.
  bool ended_ = false;
  bool readFailed_ = false;
  bool changed_ = false;
  OpenFailure openFailure_ = OpenFailure::None;
  // The last byte consumed (0 at the start): an LF right after a CR belongs to that CR.
  char previous_ = 0;
};

}  // namespace qelta
