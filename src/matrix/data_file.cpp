// Character-level reading of the data file through a block buffer, so that very long lines are
// read quickly and no more than one block of the file is held at a time.
#include "matrix/data_file.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "console/break_key.h"

namespace qelta {

namespace {

// Also the stride between break-key checks, since refill() makes one check for each block it asks
// for.
constexpr std::size_t kBlockSize = 1 << 16;
// A run longer than this is no number, however it goes on.
constexpr std::size_t kLongestRun = 32;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';

// Whole number of an optional sign and decimal digits within the 32-bit signed range.
bool parseInteger(const std::string& run, std::int32_t& value) {
  // The run must not be empty; readInteger returns before calling when it is.
  std::size_t at = 0;
  bool negative = false;
  if (run[at] == '+' || run[at] == '-') {
    negative = run[at] == '-';
    ++at;
  }
  if (at == run.size()) return false;
  // The negative limit is one larger, so "-2147483648" is accepted while "2147483648" fails. Both
  // limits are held in 64 bits because the larger one does not fit in 32.
  const std::int64_t limit =
      negative ? -static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::min())
               : std::numeric_limits<std::int32_t>::max();
  std::int64_t magnitude = 0;
  for (; at < run.size(); ++at) {
    if (run[at] < '0' || run[at] > '9') return false;
    magnitude = magnitude * 10 + (run[at] - '0');
    // Tested after each digit, so the magnitude stays far below the 64-bit range however many
    // digits follow.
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
  switch (file_.open(path)) {
    case InputFile::OpenResult::Opened:
      break;
    case InputFile::OpenResult::CannotOpen:
      openFailure_ = OpenFailure::CannotOpen;
      return false;
    case InputFile::OpenResult::PermissionDenied:
      openFailure_ = OpenFailure::PermissionDenied;
      return false;
    case InputFile::OpenResult::NotRegularFile:
      openFailure_ = OpenFailure::NotRegularFile;
      return false;
    case InputFile::OpenResult::NameTooLong:
      openFailure_ = OpenFailure::NameTooLong;
      return false;
  }
  openFailure_ = OpenFailure::None;
  buffer_.resize(kBlockSize);
  return true;
}

void DataFile::openContent(std::string content) {
  close();
  content_ = std::move(content);
  inMemory_ = true;
  openFailure_ = OpenFailure::None;
  buffer_.resize(kBlockSize);
}

std::int64_t DataFile::readAt(std::uint64_t offset, char* buffer, std::size_t size) {
  if (!inMemory_) return file_.readAt(offset, buffer, size);
  // An offset at or past the end gives 0, which refill() takes as the end of the file.
  if (offset >= content_.size()) return 0;
  const std::size_t got = std::min(size, content_.size() - static_cast<std::size_t>(offset));
  std::copy_n(content_.data() + offset, got, buffer);
  return static_cast<std::int64_t>(got);
}

bool DataFile::isFile(const std::string& path) const {
  return file_.isFile(path);
}

// Leaves openFailure_ alone and resets everything else tied to the old file, including known_,
// which would otherwise make a shorter next file look cut.
void DataFile::close() {
  file_.close();
  content_.clear();
  content_.shrink_to_fit();
  inMemory_ = false;
  bufferStart_ = 0;
  next_ = 0;
  filled_ = 0;
  previous_ = 0;
  known_ = 0;
  ended_ = false;
  readFailed_ = false;
  changed_ = false;
}

bool DataFile::refill() {
  if (!isOpen() || ended_) return false;
  checkBreakKey();
  // Callers arrive with the block used up, so position() is unchanged by this step: start 65536
  // with 65536 bytes filled becomes start 131072 with next_ 0. After a seek filled_ is 0 and the
  // start stays put.
  bufferStart_ += filled_;
  next_ = 0;
  filled_ = 0;
  const std::int64_t got = readAt(bufferStart_, buffer_.data(), buffer_.size());
  if (got <= 0) {
    ended_ = true;
    if (got < 0) readFailed_ = true;
    // Reading nothing at offset 5000 when an earlier pass reached 8000 means the file has shrunk.
    if (got == 0 && bufferStart_ < known_) changed_ = true;
    return false;
  }
  filled_ = static_cast<std::size_t>(got);
  if (bufferStart_ + filled_ > known_) known_ = bufferStart_ + filled_;
  return true;
}

void DataFile::nextLine() {
  for (;;) {
    if (next_ == filled_ && !refill()) return;
    // Scan the block for the line end without a call per character.
    std::size_t at = next_;
    // Carried over from the last byte consumed, so an LF that opens a block still belongs to a CR
    // that closed the previous one.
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
    // The block ran out before the line did; next_ now equals filled_, so the next turn refills.
    if (at == filled_) continue;
    const char c = buffer_[at];
    if (c == kEndOfFile) return;
    advance();
    // peek() may load a new block here, which keeps a CR LF pair split between two blocks a single
    // line end.
    if (c == kCarriageReturn && peek() == kLineFeed) advance();
    return;
  }
}

// Never refills, so a short count may only mean that the block ran out; the caller has to go on
// with a reading call that does refill.
std::size_t DataFile::readSymbolsOnLine(char* out, std::size_t wanted) {
  std::size_t got = 0;
  std::size_t at = next_;
  while (got < wanted && at < filled_) {
    const char c = buffer_[at];
    if (c == kCarriageReturn || c == kLineFeed || c == kEndOfFile) break;
    if (c != ' ' && c != '\t') out[got++] = c;
    ++at;
  }
  if (at > next_) {
    previous_ = buffer_[at - 1];
    next_ = at;
  }
  return got;
}

std::int32_t DataFile::readInteger(bool& failed) {
  failed = false;
  int c = peek();
  // Line ends are passed over too, so the number may stand on a later line. The end marks need
  // their own tests because -1 and 26 are both below a blank.
  while (c != -1 && c != kEndOfFile && c <= ' ') {
    advance();
    c = peek();
  }
  std::string run;
  bool tooLong = false;
  while (c > ' ') {
    if (run.size() < kLongestRun) {
      run.push_back(static_cast<char>(c));
    } else {
      tooLong = true;
    }
    advance();
    c = peek();
  }
  if (run.empty()) return 0;
  std::int32_t value = 0;
  // The bad run has been consumed by now, so a caller that loops over numbers moves on instead of
  // meeting it again.
  if (tooLong || !parseInteger(run, value)) {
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

// Probes the single byte at length - 1 without touching the buffer or the reading position.
bool DataFile::holdsAtLeast(std::uint64_t length) {
  if (length == 0) return true;
  char last = 0;
  return readAt(length - 1, &last, 1) == 1;
}

bool DataFile::seek(std::uint64_t position) {
  if (!isOpen()) return false;
  // The block's first byte is excluded because previous_ needs the byte before it. Once the end is
  // met filled_ is 0, so such a seek goes on below, where ended_ is cleared.
  if (position > bufferStart_ && position <= bufferStart_ + filled_) {
    next_ = static_cast<std::size_t>(position - bufferStart_);
    previous_ = buffer_[next_ - 1];
    return true;
  }
  // Start the block one byte early, so that the byte before the position is known again.
  const std::uint64_t from = position > 0 ? position - 1 : 0;
  if (from > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return false;
  bufferStart_ = from;
  next_ = 0;
  filled_ = 0;
  previous_ = 0;
  ended_ = false;
  if (position == 0) return true;
  if (!refill()) return false;
  // Steps over the extra byte to set previous_: seek(70000) loads from 69999 and leaves next_ at
  // 1.
  advance();
  return true;
}

}  // namespace qelta
