// The break key as the package provides it: R owns Control-C and Escape, and the package looks
// at R's interrupt between the replicates of the randomisation test (glue.cpp). Nothing here
// installs a handler, touches a terminal, writes a message or ends the process; the engine's
// own look at the break key, made while it reads a data file, has nothing to find.
#include "console/break_key.h"

namespace qelta {

void installBreakKey() {}

void setTerminalRestore(int, std::string_view, int, const TerminalSettings*) {}

void restoreTerminal() {}

void setBreakMessage(BreakMessageStream, std::string_view) {}

void checkBreakKey() {}

BreakableWait::BreakableWait() = default;

BreakableWait::~BreakableWait() = default;

}  // namespace qelta
