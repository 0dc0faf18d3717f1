// Character-level reading of the data file through a block buffer, so that very long lines are
// read quickly and no more than one block of the file is held at a time.
#include "matrix/data_file.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace qelta {

namespace {

constexpr std::size_t kBlockSize = 1 << 16;
// A number is read from at most this many characters; the rest of a longer run is left for the
// next read.
constexpr std::size_t kLongestRun = 32;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// Whole number of an optional sign and decimal digits within the 32-bit signed range.
bool parseInteger(const std::string& run, std::int32_t& value) {
  std::size_t at = 0;
  bool negative = false;
  if (run[at] == '+' || run[at] == '-') {
    negative = run[at] == '-';
    ++at;
  }
  if (at == run.size()) return false;
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; at < run.size(); ++at) {
    if (run[at] < '0' || run[at] > '9') return false;
    magnitude = magnitude * 10 + (run[at] - '0');
    if (magnitude > limit) return false;
  }
  value = static_cast<std::int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

DataFile::~DataFile() {
  close();
}

bool DataFile::open(const std::string& path) {
  close();
  if (path.empty()) return false;
  // A folder opens for reading on some systems and then fails every read: refuse it here.
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error) || error) return false;
  file_ = std::fopen(path.c_str(), "rb");
  if (file_ == nullptr) return false;
  buffer_.resize(kBlockSize);
  bufferStart_ = 0;
  next_ = 0;
  filled_ = 0;
  previous_ = 0;
  return true;
}

void DataFile::close() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  bufferStart_ = 0;
  next_ = 0;
  filled_ = 0;
  previous_ = 0;
}

bool DataFile::refill() {
  if (file_ == nullptr) return false;
  bufferStart_ += filled_;
  next_ = 0;
  filled_ = std::fread(buffer_.data(), 1, buffer_.size(), file_);
  return filled_ > 0;
}

void DataFile::nextLine() {
  for (;;) {
    if (next_ == filled_ && !refill()) return;
    // Scan the block for the line end without a call per character.
    std::size_t at = next_;
    char before = previous_;
    while (at < filled_) {
      const char c = buffer_[at];
      if (c == kEndOfFile || c == kCarriageReturn || (c == kLineFeed && before != kCarriageReturn))
        break;
      before = c;
      ++at;
    }
    if (at > next_) {
      previous_ = buffer_[at - 1];
      next_ = at;
    }
    if (at == filled_) continue;
    const char c = buffer_[at];
    if (c == kEndOfFile) return;
    advance();
    if (c == kCarriageReturn && peek() == kLineFeed) advance();
    return;
  }
}

std::int32_t DataFile::readInteger(bool& failed) {
  failed = false;
  int c = peek();
  while (c != -1 && c != kEndOfFile && c <= ' ') {
    advance();
    c = peek();
  }
  std::string run;
  while (c > ' ' && run.size() < kLongestRun) {
    run.push_back(static_cast<char>(c));
    advance();
    c = peek();
  }
  if (run.empty()) return 0;
  std::int32_t value = 0;
  if (!parseInteger(run, value)) {
    failed = true;
    return 0;
  }
  return value;
}

std::string DataFile::readText(std::size_t largestLength) {
  std::string text;
  while (text.size() < largestLength && !atLineEnd()) text.push_back(readChar());
  return text;
}

std::uint64_t DataFile::position() const {
  return bufferStart_ + next_;
}

bool DataFile::seek(std::uint64_t position) {
  if (file_ == nullptr) return false;
  if (position > bufferStart_ && position <= bufferStart_ + filled_) {
    next_ = static_cast<std::size_t>(position - bufferStart_);
    previous_ = buffer_[next_ - 1];
    return true;
  }
  // Start the block one byte early, so that the byte before the position is known again.
  const std::uint64_t from = position > 0 ? position - 1 : 0;
  if (from > static_cast<std::uint64_t>(std::numeric_limits<long>::max())) return false;
  std::clearerr(file_);
  if (std::fseek(file_, static_cast<long>(from), SEEK_SET) != 0) return false;
  bufferStart_ = from;
  next_ = 0;
  filled_ = 0;
  previous_ = 0;
  if (position == 0) return true;
  if (!refill()) return false;
  advance();
  return true;
}

}  // namespace qelta
