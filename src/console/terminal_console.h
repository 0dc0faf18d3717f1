// The terminal face of the console: draws the 80 x 25 screen (80 x 24 on a window of 24 rows) in
// the top-left of a VT100-compatible terminal with ANSI control sequences. Every operation is
// carried out on a screen model first; the terminal is then brought to show the model, sending
// only the cells that changed. Keys are read one at a time and the answer is edited in the model,
// so a window size change or a stop and continue redraws everything, the answer included.
#pragma once

#include <array>
#include <cstddef>
#include <memory>
#include <string>

#include "console/key_decoding.h"
#include "console/screen_model.h"
#include "console/terminal_device.h"
#include "platform/console.h"

namespace qelta {

class TerminalConsole final : public Console, private ScreenModel::ScrollObserver {
 public:
  // `input` and `output` are the terminal's file descriptors.
  TerminalConsole(int input, int output);
  explicit TerminalConsole(std::unique_ptr<TerminalDevice> device);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void clearScreen() override;
  void openRegion(const Region& region) override;
  void write(std::string_view text) override;
  void endLine() override;
  LineStatus readLine(std::string& line, std::size_t keep) override;
  bool redrawsInPlace() const override { return true; }
  bool isTerminalFace() const override { return true; }

  const ScreenModel& screen() const { return model_; }

 private:
  // The answer being typed: its text, the editing position in it and the cell its first
  // character occupies.
  struct Answer {
    std::string text;
    std::size_t cursor = 0;
    int column = 1;
    int row = 1;
  };
  enum class KeyResult { Editing, Entered, Ended };

  void beforeScroll(const Region& region) override;
  void enterTerminalMode();
  void setRestore();
  // Acts on window size changes and continues since the last look.
  void takeSignals();
  void actOn(const ScreenSignals& signals);
  void fitToWindow();
  void redrawAll();
  void showWindowTooSmall();
  // Appends what makes the terminal show the model, and puts the cursor where the model has it.
  void draw();
  void drawCells();
  void drawRow(int row);
  void flush();
  void moveTo(int column, int row);
  void setMargins(int top, int bottom);
  // The next typed byte, or -1 when input has ended.
  int nextTypedByte();

  KeyResult takeByte(unsigned char byte);
  void insert(char typed);
  void erase(std::size_t from, std::size_t to);
  std::size_t characterBefore(std::size_t at) const;
  std::size_t characterAfter(std::size_t at) const;
  std::size_t answerCapacity() const;
  int answerColumn(std::size_t at) const;
  int answerRow(std::size_t at) const;
  // Scrolls the region until the answer's end fits, then shows the answer from `from` on and
  // blanks the `vacated` cells after its end.
  void showAnswer(std::size_t from, std::size_t vacated);
  void placeAnswerCursor();

  std::unique_ptr<TerminalDevice> device_;
  ScreenModel model_;
  int windowColumns_ = kScreenColumns;
  int windowRows_ = kScreenRows;
  bool fits_ = true;
  // What the terminal shows, as far as it is known; kUnknownCell where it is not.
  std::array<char, kScreenColumns * kScreenRows> shown_;
  std::string pending_;
  int terminalColumn_ = 0;  // 0: not known
  int terminalRow_ = 0;
  int marginTop_ = 0;  // 0: not known
  int marginBottom_ = 0;
  bool reading_ = false;
  Answer answer_;
  KeyDecoder keys_;
  std::array<char, 256> typed_{};
  std::size_t typedStart_ = 0;
  std::size_t typedEnd_ = 0;
};

}  // namespace qelta
