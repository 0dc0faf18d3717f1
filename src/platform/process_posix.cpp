// The process on POSIX systems: arguments and streams are bytes already.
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

}  // namespace qelta
