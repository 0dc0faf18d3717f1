// Choosing the console face.
#include "console/standard_console.h"

#include <cstdio>

#include "console/plain_console.h"

namespace qelta {

std::unique_ptr<Console> makeStandardConsole() {
  return std::make_unique<PlainConsole>(stdin, stdout);
}

}  // namespace qelta
