// The report: a plain-text file whose every line ends with CR LF, written through a few
// chainable helpers. It is buffered in memory and flushed in large blocks to a temporary file
// that takes the report's name only when close() succeeds, so a failed, broken or abandoned run
// leaves an earlier report as it was. A failed write is remembered so the run can tell the user
// that the report is incomplete. An in-memory report keeps everything written, for tests and
// tools.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace qelta {

inline constexpr std::string_view kReportLineEnd = "\r\n";

class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  // Without a successful close() the report's name stays as it was.
  ~ReportFile() = default;

  // Starts the report that will be put at `path` (see OutputFile). False when it cannot be
  // written there; error() tells why.
  bool create(const std::string& path);
  // Keeps the report in memory; contents() returns it.
  void openInMemory();
  bool isOpen() const { return open_; }
  // True when the report takes its name only at close() (false for devices, FIFOs and the
  // standard output, which are written straight away, and for a report in memory).
  bool replacesByRename() const { return file_.replacesByRename(); }

  ReportFile& text(std::string_view text);
  ReportFile& integer(std::uint64_t value);
  // `value` right-aligned in a field of `width` (leading blanks).
  ReportFile& field(std::uint64_t value, int width);
  // numerator / denominator in fixed point; see formatFixed.
  ReportFile& fixed(std::uint64_t numerator, std::uint64_t denominator, int width, int decimals);
  ReportFile& endLine();

  // True when everything written so far reached the file.
  bool good() const { return !failed_; }
  // Flushes and closes; true when the whole report was written and is in place under its
  // name. After a failed write nothing is put in place.
  bool close();
  // Gives the report up: nothing is put in place.
  void discard();
  // Why the last create, write or close failed, as "NAME: reason".
  const std::string& error() const { return error_; }

  const std::string& contents() const { return buffer_; }

 private:
  // After each piece: a full buffer goes to the file.
  ReportFile& written();
  void flushBuffer();

  OutputFile file_;
  std::string buffer_;
  std::string error_;
  bool open_ = false;
  bool inMemory_ = false;
  bool failed_ = false;
};

}  // namespace qelta
