// The data file, read a character at a time and by whitespace-separated whole numbers. Lines
// end with CR LF, CR, or LF alone; a character of code 26 ends the file as the physical end does.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace qelta {

inline constexpr char kEndOfFile = 26;

class DataFile {
 public:
  DataFile() = default;
  DataFile(const DataFile&) = delete;
  DataFile& operator=(const DataFile&) = delete;
  ~DataFile();

  // Opens a regular file for reading; false when it cannot be opened or is not a file.
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }

  bool atLineEnd();
  bool atFileEnd();
  void nextLine();
  char readChar();
  // A whole number, or 0 when there is none; `failed` tells a run that is not a number.
  std::int32_t readInteger(bool& failed);
  std::string readText(std::size_t largestLength);

  // Where the next character will be read, and a way back there, so that the rows can be
  // checked for completeness before they are read for real.
  std::uint64_t position() const;
  bool seek(std::uint64_t position);

 private:
  int peek();
  void advance();

  std::FILE* file_ = nullptr;
};

}  // namespace qelta
