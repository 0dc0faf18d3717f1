// Terminal face: the screen model drawn with VT100 cursor addressing, erasing and scrolling
// margins. Typed lines are read in canonical mode with the terminal's own echo; since the echo
// knows nothing of narrow regions, the rows of the region are repainted from the model after
// every line.
#include "console/terminal_console.h"

#include <unistd.h>

#include <cerrno>

#include "console/break_key.h"

namespace qelta {

namespace {

// The model never holds a control character, so this never matches a cell.
constexpr char kUnknownCell = '\0';

// Attributes off, full-screen margins, cursor shown, cursor below the prompt area.
constexpr std::string_view kRestore = "\x1b[0m\x1b[r\x1b[?25h\x1b[25;1H\r\n";

std::size_t at(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

}  // namespace

TerminalConsole::TerminalConsole(int input, int output) : input_(input), output_(output) {
  shown_.fill(kUnknownCell);
  pending_.reserve(4096);
  model_.setScrollObserver(this);
  if (tcgetattr(input_, &saved_) == 0) {
    haveSettings_ = true;
    termios settings = saved_;
    settings.c_lflag |= ICANON | ECHO | ECHOE | ISIG;
    settings.c_iflag |= ICRNL;
    if (settings.c_lflag != saved_.c_lflag || settings.c_iflag != saved_.c_iflag) {
      tcsetattr(input_, TCSANOW, &settings);
    }
  }
  setTerminalRestore(output_, kRestore, input_, haveSettings_ ? &saved_ : nullptr);
}

TerminalConsole::~TerminalConsole() {
  draw();
  flush();
  restoreTerminal();
}

void TerminalConsole::clearScreen() {
  checkBreakKey();
  model_.clearScreen();
  pending_ += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
  marginTop_ = 1;
  marginBottom_ = kScreenRows;
  terminalColumn_ = 1;
  terminalRow_ = 1;
  shown_.fill(' ');
}

// The clearing is drawn with whatever is written next: a counter that is cleared and rewritten
// costs only the digits that change.
void TerminalConsole::openRegion(const Region& region) {
  checkBreakKey();
  model_.openRegion(region);
}

void TerminalConsole::write(std::string_view text) {
  checkBreakKey();
  model_.write(text);
  draw();
  flush();
}

void TerminalConsole::endLine() {
  checkBreakKey();
  model_.endLine();
  draw();
  flush();
}

LineStatus TerminalConsole::readLine(std::string& line, std::size_t keep) {
  checkBreakKey();
  const Region region = model_.region();
  draw();
  // The echo scrolls only the region's rows when it runs past their bottom.
  setMargins(region.top, region.bottom);
  moveTo(model_.cursorColumn(), model_.cursorRow());
  flush();

  line.clear();
  reading_ = true;
  bool any = false;
  for (int c = nextTypedByte(); c >= 0; c = nextTypedByte()) {
    any = true;
    if (c == '\n') break;
    const char typed = static_cast<char>(c);
    if (line.size() < keep) line += typed;
    model_.write(std::string_view(&typed, 1));
  }
  if (any) model_.endLine();
  reading_ = false;

  forgetRows(region.top, region.bottom);
  draw();
  flush();
  if (!any) return LineStatus::Ended;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return LineStatus::Read;
}

int TerminalConsole::nextTypedByte() {
  while (typedStart_ == typedEnd_) {
    ssize_t count;
    {
      BreakableWait wait;
      count = ::read(input_, typed_.data(), typed_.size());
    }
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return -1;
    typedStart_ = 0;
    typedEnd_ = static_cast<std::size_t>(count);
  }
  return static_cast<unsigned char>(typed_[typedStart_++]);
}

// A full-width region scrolls on the terminal too, inside margins set to its rows; a narrower
// one is redrawn from the model by the next drawing.
void TerminalConsole::beforeScroll(const Region& region) {
  if (reading_ || region.left != 1 || region.right != kScreenColumns) return;
  drawCells();
  setMargins(region.top, region.bottom);
  moveTo(1, region.bottom);
  pending_ +=
      "\x1b"
      "D";
  for (int row = region.top; row < region.bottom; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      shown_[at(column, row)] = shown_[at(column, row + 1)];
    }
  }
  for (int column = 1; column <= kScreenColumns; ++column) shown_[at(column, region.bottom)] = ' ';
}

void TerminalConsole::draw() {
  drawCells();
  moveTo(model_.cursorColumn(), model_.cursorRow());
}

void TerminalConsole::drawCells() {
  for (int row = 1; row <= kScreenRows; ++row) drawRow(row);
}

void TerminalConsole::drawRow(int row) {
  const std::string_view want = model_.row(row);
  char* const shown = shown_.data() + at(1, row);
  int first = 0;
  while (first < kScreenColumns && want[static_cast<std::size_t>(first)] == shown[first]) ++first;
  if (first == kScreenColumns) return;
  int last = kScreenColumns - 1;
  while (want[static_cast<std::size_t>(last)] == shown[last]) --last;
  const auto tail = want.find_last_not_of(' ');
  const int blankFrom = tail == std::string_view::npos ? 0 : static_cast<int>(tail) + 1;

  // Blanks up to the end of the row are erased rather than written.
  int end = last + 1;
  const bool erase = end > blankFrom;
  if (erase) end = first > blankFrom ? first : blankFrom;
  moveTo(first + 1, row);
  for (int column = first; column < end; ++column) {
    pending_ += want[static_cast<std::size_t>(column)];
    shown[column] = want[static_cast<std::size_t>(column)];
  }
  if (erase) {
    pending_ += "\x1b[K";
    for (int column = end; column < kScreenColumns; ++column) shown[column] = ' ';
  }
  // After the last column a terminal waits to wrap; its cursor is best placed anew.
  terminalColumn_ = end < kScreenColumns ? end + 1 : 0;
}

void TerminalConsole::moveTo(int column, int row) {
  if (column == terminalColumn_ && row == terminalRow_) return;
  pending_ += "\x1b[";
  pending_ += std::to_string(row);
  pending_ += ';';
  pending_ += std::to_string(column);
  pending_ += 'H';
  terminalColumn_ = column;
  terminalRow_ = row;
}

void TerminalConsole::setMargins(int top, int bottom) {
  if (top == marginTop_ && bottom == marginBottom_) return;
  pending_ += "\x1b[";
  pending_ += std::to_string(top);
  pending_ += ';';
  pending_ += std::to_string(bottom);
  pending_ += 'r';
  marginTop_ = top;
  marginBottom_ = bottom;
  // Setting the margins moves the cursor; where to depends on the terminal's origin mode.
  terminalColumn_ = 0;
  terminalRow_ = 0;
}

void TerminalConsole::forgetRows(int top, int bottom) {
  for (int row = top; row <= bottom; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) shown_[at(column, row)] = kUnknownCell;
  }
  terminalColumn_ = 0;
  terminalRow_ = 0;
}

void TerminalConsole::flush() {
  const char* bytes = pending_.data();
  std::size_t size = pending_.size();
  while (size > 0) {
    const ssize_t written = ::write(output_, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    // A terminal that has gone away takes nothing more; the run goes on regardless.
    if (written <= 0) break;
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  pending_.clear();
}

}  // namespace qelta
