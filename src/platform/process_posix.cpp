// The process on POSIX systems: arguments and streams are bytes already.
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/process.h"

namespace qelta {

void prepareStandardStreams() {}

std::vector<std::string> commandLineArguments(int argc, char** argv) {
  if (argc <= 1) return {};
  return {argv + 1, argv + argc};
}

bool standardErrorIsTerminal() {
  return isatty(STDERR_FILENO) != 0;
}

std::size_t standardOutputColumns() {
  winsize size{};
  if (isatty(STDOUT_FILENO) == 0 || ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0) return 0;
  return size.ws_col;
}

}  // namespace qelta
