// The report: a plain-text file whose every line ends with CR LF, written through a few
// chainable helpers. It is buffered in memory and flushed in large blocks; a failed write is
// remembered so the run can tell the user that the report is incomplete. An in-memory report
// keeps everything written, for tests and tools.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace qelta {

inline constexpr std::string_view kReportLineEnd = "\r\n";

class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  ~ReportFile();

  // Creates the file, or replaces it. False when it cannot be created.
  bool create(const std::string& path);
  // Keeps the report in memory; contents() returns it.
  void openInMemory();
  bool isOpen() const { return open_; }

  ReportFile& text(std::string_view text);
  ReportFile& integer(std::uint64_t value);
  // `value` right-aligned in a field of `width` (leading blanks).
  ReportFile& field(std::uint64_t value, int width);
  // numerator / denominator in fixed point; see formatFixed.
  ReportFile& fixed(std::uint64_t numerator, std::uint64_t denominator, int width, int decimals);
  ReportFile& endLine();

  // True when everything written so far reached the file.
  bool good() const { return !failed_; }
  // Flushes and closes; true when the whole report was written.
  bool close();

  const std::string& contents() const { return buffer_; }

 private:
  void flushBuffer();

  std::FILE* file_ = nullptr;
  std::string buffer_;
  bool open_ = false;
  bool inMemory_ = false;
  bool failed_ = false;
};

}  // namespace qelta
