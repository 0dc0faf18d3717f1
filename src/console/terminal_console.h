// The terminal face of the console: draws the 80 x 25 screen on a VT100-compatible terminal with
// ANSI control sequences. Every operation is carried out on a screen model first; the terminal
// is then brought to show the model, sending only the cells that changed.
#pragma once

#include <termios.h>

#include <array>
#include <cstddef>
#include <string>

#include "console/screen_model.h"
#include "platform/console.h"

namespace qelta {

class TerminalConsole final : public Console, private ScreenModel::ScrollObserver {
 public:
  // `input` and `output` are the terminal's file descriptors.
  TerminalConsole(int input, int output);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  void clearScreen() override;
  void openRegion(const Region& region) override;
  void write(std::string_view text) override;
  void endLine() override;
  LineStatus readLine(std::string& line, std::size_t keep) override;
  bool redrawsInPlace() const override { return true; }

  const ScreenModel& screen() const { return model_; }

 private:
  void beforeScroll(const Region& region) override;
  // Appends what makes the terminal show the model, and puts the cursor where the model has it.
  void draw();
  void drawCells();
  void drawRow(int row);
  void flush();
  void moveTo(int column, int row);
  void setMargins(int top, int bottom);
  // Forgets what the terminal shows on these rows, so that the next drawing repaints them.
  void forgetRows(int top, int bottom);
  // The next typed byte, or -1 when input has ended.
  int nextTypedByte();

  int input_;
  int output_;
  termios saved_{};
  bool haveSettings_ = false;
  ScreenModel model_;
  // What the terminal shows, as far as it is known; kUnknownCell where it is not.
  std::array<char, kScreenColumns * kScreenRows> shown_;
  std::string pending_;
  int terminalColumn_ = 0;  // 0: not known
  int terminalRow_ = 0;
  int marginTop_ = 0;  // 0: not known
  int marginBottom_ = 0;
  bool reading_ = false;
  std::array<char, 256> typed_{};
  std::size_t typedStart_ = 0;
  std::size_t typedEnd_ = 0;
};

}  // namespace qelta
