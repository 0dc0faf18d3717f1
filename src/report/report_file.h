// The report: a plain-text file whose every line ends with CR LF, written through a few
// chainable helpers; a line end inside a text (a taxon or file name that holds one) is written
// as CR LF whatever it was, so that every line of the report still ends with CR LF. It is
// buffered in memory and flushed in large blocks to a temporary file that takes the report's
// name only when close() (or commit()) succeeds, so a failed, broken or abandoned run leaves an
// earlier report as it was. A failed write is remembered so the run can tell the user
// that the report is incomplete. An in-memory report keeps everything written, for tests and
// tools.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/output_file.h"

namespace qelta {

inline constexpr std::string_view kReportLineEnd = "\r\n";
// The rules above and below the report's headings.
inline constexpr std::string_view kDoubleRule =
    "==============================================================";
inline constexpr std::string_view kSingleRule =
    "--------------------------------------------------------------";

class ReportFile {
 public:
  ReportFile() = default;
  ReportFile(const ReportFile&) = delete;
  ReportFile& operator=(const ReportFile&) = delete;
  // Without a successful close() the report's name stays as it was.
  ~ReportFile() = default;

  // Starts the report that will be put at `path` (see OutputFile), replacing what stands there
  // at the end or not as `replacement` says. False when it cannot be written there; error()
  // tells why.
  bool create(const std::string& path, Replacement replacement = Replacement::Allowed);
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
  // The two halves of close(): complete() writes the rest and stores every byte, without the
  // name; commit() then puts the report in place. Either false leaves the name as it was.
  bool complete();
  bool commit();
  // True after a commit() refused because a file appeared at the name that may not be replaced.
  bool nameTaken() const { return file_.nameTaken(); }
  // Free bytes where the report is stored; none when it goes to a pipe, device or memory.
  std::optional<std::uint64_t> freeSpace() const { return file_.freeSpace(); }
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
  bool completed_ = false;
};

}  // namespace qelta
