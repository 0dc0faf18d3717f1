// The silent console of a command-line run.
#include "app/command_line_console.h"

#include "console/break_key.h"

namespace qelta {

void CommandLineConsole::clearScreen() {
  checkBreakKey();
}

void CommandLineConsole::openRegion(const Region&) {
  checkBreakKey();
}

void CommandLineConsole::write(std::string_view) {
  checkBreakKey();
}

void CommandLineConsole::endLine() {
  checkBreakKey();
}

LineStatus CommandLineConsole::readLine(std::string& line, std::size_t keep) {
  checkBreakKey();
  line = answer_.substr(0, keep);
  return LineStatus::Read;
}

}  // namespace qelta
