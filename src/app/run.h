// One run of the program: the phases of an analysis in their fixed order.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"

namespace qelta {

inline constexpr int kExitCompleted = 0;
// The user broke off the run, or standard input ended before a question was answered.
inline constexpr int kExitAbandoned = 255;
// The report could not be written whole (a full disk, say).
inline constexpr int kExitReportFailed = 1;

// Runs the whole analysis through the given console and clock; returns the exit status.
int runAnalysis(Console& console, Clock& clock);

}  // namespace qelta
