// Buffered report writing with failure tracking.
#include "report/report_file.h"

#include <cstring>

#include "report/number_format.h"

namespace qelta {

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}

bool ReportFile::create(const std::string& path, Replacement replacement) {
  file_.discard();
  open_ = false;
  error_.clear();
  if (!file_.open(path, error_, replacement)) return false;
  buffer_.clear();
  open_ = true;
  inMemory_ = false;
  failed_ = false;
  completed_ = false;
  return true;
}

void ReportFile::openInMemory() {
  buffer_.clear();
  open_ = true;
  inMemory_ = true;
  failed_ = false;
  completed_ = false;
}

ReportFile& ReportFile::text(std::string_view text) {
  // Two scans of the whole text for one byte each: find_first_of would look up every byte in a
  // set, which is the most of a listing's time.
  if (text.empty()) return written();
  if (std::memchr(text.data(), '\r', text.size()) == nullptr &&
      std::memchr(text.data(), '\n', text.size()) == nullptr) {
    buffer_.append(text);
  } else {
    // A CR or LF alone becomes CR LF; a CR LF stays as it is.
    for (std::size_t at = 0; at < text.size(); ++at) {
      const char c = text[at];
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
        buffer_.append(kReportLineEnd);
        ++at;
      } else if (c == '\r' || c == '\n') {
        buffer_.append(kReportLineEnd);
      } else {
        buffer_ += c;
      }
    }
  }
  return written();
}

ReportFile& ReportFile::written() {
  if (!inMemory_ && buffer_.size() >= kFlushSize) flushBuffer();
  return *this;
}

ReportFile& ReportFile::integer(std::uint64_t value) {
  appendInteger(buffer_, value);
  return written();
}

ReportFile& ReportFile::field(std::uint64_t value, int width) {
  appendField(buffer_, value, width);
  return written();
}

ReportFile& ReportFile::fixed(std::uint64_t numerator, std::uint64_t denominator, int width,
                              int decimals) {
  appendFixed(buffer_, numerator, denominator, width, decimals);
  return written();
}

ReportFile& ReportFile::endLine() {
  buffer_.append(kReportLineEnd);
  return written();
}

void ReportFile::flushBuffer() {
  if (!file_.isOpen() || buffer_.empty()) return;
  // After one failed write the rest is dropped: the report is not put in place anyway.
  if (!failed_ && !file_.write(buffer_, error_)) failed_ = true;
  buffer_.clear();
}

bool ReportFile::close() {
  return complete() && commit();
}

bool ReportFile::complete() {
  if (!open_ || completed_) return !failed_;
  completed_ = true;
  if (inMemory_) return !failed_;
  flushBuffer();
  if (failed_ || !file_.complete(error_)) {
    failed_ = true;
    file_.discard();
  }
  return !failed_;
}

bool ReportFile::commit() {
  if (!open_) return !failed_;
  if (!completed_ && !complete()) {
    open_ = false;
    return false;
  }
  open_ = false;
  if (inMemory_ || failed_) return !failed_;
  if (!file_.commit(error_)) {
    failed_ = true;
    file_.discard();
  }
  return !failed_;
}

void ReportFile::discard() {
  if (!open_ || inMemory_) return;
  file_.discard();
  buffer_.clear();
  open_ = false;
  failed_ = true;
}

}  // namespace qelta
