// The console the program runs with: the terminal face when both standard input and output
// are a real terminal, the plain face otherwise.
#pragma once

#include <memory>

#include "platform/console.h"

namespace qelta {

std::unique_ptr<Console> makeStandardConsole();

}  // namespace qelta
