// Terminal face: the screen model drawn with VT100 cursor addressing, erasing and scrolling
// margins. The terminal's own echo and line editing are off, since they know nothing of narrow
// regions and would put cursor keys into the answer: each key is taken here, the answer edited
// in the model and the model drawn.
#include "console/terminal_console.h"

#include <algorithm>

#include "console/break_key.h"

namespace qelta {

namespace {

// The model never holds a control character, so this never matches a cell.
constexpr char kUnknownCell = '\0';
constexpr std::string_view kWindowTooSmall = "Please make the window at least 80 x 24";

std::size_t at(int column, int row) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

}  // namespace

TerminalConsole::TerminalConsole(int input, int output)
    : TerminalConsole(openTerminalDevice(input, output)) {}

TerminalConsole::TerminalConsole(std::unique_ptr<TerminalDevice> device)
    : device_(std::move(device)) {
  shown_.fill(kUnknownCell);
  pending_.reserve(4096);
  model_.setScrollObserver(this);
  enterTerminalMode();
  fitToWindow();
}

TerminalConsole::~TerminalConsole() {
  draw();
  flush();
  device_->restore();
}

void TerminalConsole::enterTerminalMode() {
  device_->enterKeyMode();
  setRestore();
}

// Attributes off, margins the whole window, cursor shown and put on the line below the screen.
void TerminalConsole::setRestore() {
  const std::string bytes =
      "\x1b[0m\x1b[r\x1b[?25h\x1b[" + std::to_string(model_.rows()) + ";1H\r\n";
  device_->setRestore(bytes);
}

void TerminalConsole::takeSignals() {
  if (device_->changesPending()) actOn(device_->takeChanges());
}

void TerminalConsole::actOn(const ScreenSignals& signals) {
  // A stop put the terminal back as the shell wants it; it is taken over again.
  if (signals.continued) enterTerminalMode();
  if (signals.continued || signals.resized) fitToWindow();
}

void TerminalConsole::fitToWindow() {
  int columns = 0;
  int rows = 0;
  if (device_->windowSize(columns, rows)) {
    windowColumns_ = columns;
    windowRows_ = rows;
  }
  fits_ = windowColumns_ >= kScreenColumns && windowRows_ >= kFewestScreenRows;
  if (!fits_) {
    showWindowTooSmall();
    return;
  }
  const int moved = model_.setRows(std::min(windowRows_, kScreenRows));
  setRestore();
  if (reading_) {
    // The answer follows the rows it stands on; on a shorter region it may have to be cut.
    const Region& region = model_.region();
    answer_.row = std::clamp(answer_.row - moved, region.top, region.bottom);
    const std::size_t shown = answer_.text.size();
    answer_.text.resize(std::min(shown, answerCapacity()));
    answer_.cursor = std::min(answer_.cursor, answer_.text.size());
    showAnswer(0, shown - answer_.text.size());
  }
  redrawAll();
}

void TerminalConsole::redrawAll() {
  pending_ += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
  shown_.fill(' ');
  marginTop_ = 0;
  marginBottom_ = 0;
  terminalColumn_ = 1;
  terminalRow_ = 1;
  draw();
  flush();
}

void TerminalConsole::showWindowTooSmall() {
  pending_ += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
  pending_ += kWindowTooSmall.substr(0, static_cast<std::size_t>(windowColumns_));
  shown_.fill(kUnknownCell);
  marginTop_ = 0;
  marginBottom_ = 0;
  terminalColumn_ = 0;
  terminalRow_ = 0;
  flush();
}

void TerminalConsole::clearScreen() {
  checkBreakKey();
  takeSignals();
  model_.clearScreen();
  if (!fits_) return;
  pending_ += "\x1b[0m\x1b[r\x1b[H\x1b[2J";
  marginTop_ = 0;
  marginBottom_ = 0;
  terminalColumn_ = 1;
  terminalRow_ = 1;
  shown_.fill(' ');
}

// The clearing is drawn with whatever is written next: a counter that is cleared and rewritten
// costs only the digits that change.
void TerminalConsole::openRegion(const Region& region) {
  checkBreakKey();
  takeSignals();
  model_.openRegion(region);
}

void TerminalConsole::write(std::string_view text) {
  checkBreakKey();
  takeSignals();
  model_.write(text);
  draw();
  flush();
}

void TerminalConsole::endLine() {
  checkBreakKey();
  takeSignals();
  model_.endLine();
  draw();
  flush();
}

LineStatus TerminalConsole::readLine(std::string& line, std::size_t keep) {
  checkBreakKey();
  takeSignals();
  // A prompt that filled its row's last column puts the answer on the next row, as the wrap of
  // the first typed character would.
  const bool startsOnNextRow = model_.wrapPending();
  if (startsOnNextRow) model_.endLine();
  answer_ = Answer{};
  answer_.column = model_.cursorColumn();
  answer_.row = model_.cursorRow();
  reading_ = true;
  draw();
  flush();

  KeyResult result = KeyResult::Editing;
  while (result == KeyResult::Editing) {
    const int byte = nextTypedByte();
    if (byte < 0) {
      result = KeyResult::Ended;
      break;
    }
    result = takeByte(static_cast<unsigned char>(byte));
    // A pasted line is drawn once, not once a character.
    if (result == KeyResult::Editing && typedStart_ == typedEnd_) {
      draw();
      flush();
    }
  }
  reading_ = false;

  // The cursor goes where the answer ends; Enter then moves it to the start of the next line.
  const std::string& text = answer_.text;
  if (result == KeyResult::Ended) {
    model_.moveCursor(answerColumn(text.size()), answerRow(text.size()));
  } else if (!text.empty()) {
    model_.moveCursor(answerColumn(text.size() - 1), answerRow(text.size() - 1));
    model_.write(text.substr(text.size() - 1));
    model_.endLine();
  } else if (!startsOnNextRow) {
    model_.endLine();
  }
  draw();
  flush();
  if (result == KeyResult::Ended) return LineStatus::Ended;
  line.assign(text, 0, std::min(keep, text.size()));
  return LineStatus::Read;
}

int TerminalConsole::nextTypedByte() {
  while (typedStart_ == typedEnd_) {
    takeSignals();
    std::size_t got = 0;
    switch (device_->waitForKeys(typed_.data(), typed_.size(), got)) {
      case TerminalDevice::Wait::Typed:
        typedStart_ = 0;
        typedEnd_ = got;
        break;
      case TerminalDevice::Wait::Changed:
        actOn(device_->takeChanges());
        break;
      case TerminalDevice::Wait::Ended:
        return -1;
    }
  }
  return static_cast<unsigned char>(typed_[typedStart_++]);
}

TerminalConsole::KeyResult TerminalConsole::takeByte(unsigned char byte) {
  const KeyPress press = keys_.take(byte);
  std::size_t& cursor = answer_.cursor;
  switch (press.key) {
    case Key::Enter:
      return KeyResult::Entered;
    case Key::EndOfInput:
      return answer_.text.empty() ? KeyResult::Ended : KeyResult::Editing;
    case Key::Character:
      insert(press.character);
      return KeyResult::Editing;
    case Key::Backspace:
      if (cursor > 0) {
        const std::size_t end = cursor;
        cursor = characterBefore(end);
        erase(cursor, end);
      }
      return KeyResult::Editing;
    case Key::Delete:
      if (cursor < answer_.text.size()) erase(cursor, characterAfter(cursor));
      return KeyResult::Editing;
    case Key::Left:
      if (cursor > 0) cursor = characterBefore(cursor);
      break;
    case Key::Right:
      if (cursor < answer_.text.size()) cursor = characterAfter(cursor);
      break;
    case Key::Home:
      cursor = 0;
      break;
    case Key::End:
      cursor = answer_.text.size();
      break;
    case Key::None:
    case Key::Dropped:
      return KeyResult::Editing;
  }
  placeAnswerCursor();
  return KeyResult::Editing;
}

void TerminalConsole::insert(char typed) {
  if (answer_.text.size() >= answerCapacity()) return;
  answer_.text.insert(answer_.cursor, 1, typed);
  ++answer_.cursor;
  showAnswer(answer_.cursor - 1, 0);
}

void TerminalConsole::erase(std::size_t from, std::size_t to) {
  answer_.text.erase(from, to - from);
  showAnswer(from, to - from);
}

namespace {

bool continuesACharacter(char c) {
  return (static_cast<unsigned char>(c) & 0xc0) == 0x80;
}

}  // namespace

// A character of several bytes (UTF-8) is stepped over and erased whole.
std::size_t TerminalConsole::characterBefore(std::size_t at) const {
  do {
    --at;
  } while (at > 0 && continuesACharacter(answer_.text[at]));
  return at;
}

std::size_t TerminalConsole::characterAfter(std::size_t at) const {
  do {
    ++at;
  } while (at < answer_.text.size() && continuesACharacter(answer_.text[at]));
  return at;
}

// The answer may fill the region from its first cell to the last but one, the last being where
// the cursor waits after it; rows above it scroll away as it grows.
std::size_t TerminalConsole::answerCapacity() const {
  const Region& region = model_.region();
  const int width = region.right - region.left + 1;
  const int cells = (region.bottom - region.top) * width + (region.right - answer_.column) + 1;
  return cells > 1 ? static_cast<std::size_t>(cells - 1) : 0;
}

int TerminalConsole::answerColumn(std::size_t at) const {
  const Region& region = model_.region();
  const auto width = static_cast<std::size_t>(region.right - region.left + 1);
  const std::size_t offset = static_cast<std::size_t>(answer_.column - region.left) + at;
  return region.left + static_cast<int>(offset % width);
}

int TerminalConsole::answerRow(std::size_t at) const {
  const Region& region = model_.region();
  const auto width = static_cast<std::size_t>(region.right - region.left + 1);
  const std::size_t offset = static_cast<std::size_t>(answer_.column - region.left) + at;
  return answer_.row + static_cast<int>(offset / width);
}

void TerminalConsole::showAnswer(std::size_t from, std::size_t vacated) {
  const std::size_t end = answer_.text.size();
  while (answerRow(end) > model_.region().bottom && answer_.row > model_.region().top) {
    model_.scrollUp();
    --answer_.row;
  }
  model_.moveCursor(answerColumn(from), answerRow(from));
  model_.write(std::string_view(answer_.text).substr(from));
  for (std::size_t cell = end; cell < end + vacated; ++cell) {
    if (answerRow(cell) > model_.region().bottom) break;
    model_.moveCursor(answerColumn(cell), answerRow(cell));
    model_.write(" ");
  }
  placeAnswerCursor();
}

void TerminalConsole::placeAnswerCursor() {
  model_.moveCursor(answerColumn(answer_.cursor), answerRow(answer_.cursor));
}

// A full-width region scrolls on the terminal too, inside margins set to its rows; a narrower
// one is redrawn from the model by the next drawing.
void TerminalConsole::beforeScroll(const Region& region) {
  if (!fits_ || region.left != 1 || region.right != kScreenColumns) return;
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
  if (!fits_) return;
  drawCells();
  moveTo(model_.cursorColumn(), model_.cursorRow());
}

void TerminalConsole::drawCells() {
  for (int row = 1; row <= model_.rows(); ++row) drawRow(row);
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

  // Blanks up to the end of the row are erased rather than written; on a wider window the
  // erase also clears the columns right of the screen, which are never used.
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

void TerminalConsole::flush() {
  // A terminal that has gone away takes nothing more; the run goes on regardless.
  device_->send(pending_);
  pending_.clear();
}

}  // namespace qelta
