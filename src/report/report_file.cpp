// Buffered report writing with failure tracking.
#include "report/report_file.h"

#include "report/number_format.h"

namespace qelta {

namespace {
constexpr std::size_t kFlushSize = 1 << 16;
}

ReportFile::~ReportFile() {
  if (file_ != nullptr) std::fclose(file_);
}

bool ReportFile::create(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  file_ = file;
  buffer_.clear();
  open_ = true;
  inMemory_ = false;
  failed_ = false;
  return true;
}

void ReportFile::openInMemory() {
  buffer_.clear();
  open_ = true;
  inMemory_ = true;
  failed_ = false;
}

ReportFile& ReportFile::text(std::string_view text) {
  buffer_.append(text);
  if (!inMemory_ && buffer_.size() >= kFlushSize) flushBuffer();
  return *this;
}

ReportFile& ReportFile::integer(std::uint64_t value) {
  return text(formatInteger(value));
}

ReportFile& ReportFile::field(std::uint64_t value, int width) {
  return text(formatField(value, width));
}

ReportFile& ReportFile::fixed(std::uint64_t numerator, std::uint64_t denominator, int width,
                              int decimals) {
  return text(formatFixed(numerator, denominator, width, decimals));
}

ReportFile& ReportFile::endLine() {
  return text(kReportLineEnd);
}

void ReportFile::flushBuffer() {
  if (file_ == nullptr || buffer_.empty()) return;
  if (std::fwrite(buffer_.data(), 1, buffer_.size(), file_) != buffer_.size()) failed_ = true;
  buffer_.clear();
}

bool ReportFile::close() {
  if (!open_) return !failed_;
  open_ = false;
  if (inMemory_) return !failed_;
  flushBuffer();
  if (std::fflush(file_) != 0) failed_ = true;
  if (std::fclose(file_) != 0) failed_ = true;
  file_ = nullptr;
  return !failed_;
}

}  // namespace qelta
