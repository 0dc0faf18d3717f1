// One run of the program: the phases of an analysis in their fixed order, entered either
// through the dialogue or through the command line.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "app/run_options.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace qelta {

inline constexpr int kExitCompleted = 0;
// The user broke off the run, or standard input ended before a question was answered.
inline constexpr int kExitAbandoned = 255;
// The report (or another output) could not be written whole (a full disk, say).
inline constexpr int kExitReportFailed = 1;
// The command line was wrong, or the data file or the report was refused.
inline constexpr int kExitUsage = 2;

// Runs the whole analysis through the dialogue on the given console; returns the exit status.
int runAnalysis(Console& console, Clock& clock);

// Runs the whole analysis as `options` say, without a dialogue; messages go to `errors`, and
// so does the progress of the randomisation test when they reach a terminal.
int runAnalysis(const RunOptions& options, Clock& clock, std::ostream& errors,
                bool errorsOnTerminal = false);

// The program called with `arguments` (those after its name): usage and version to `output`,
// refusals and messages to `errors`; returns the exit status.
int runCommandLine(const std::vector<std::string>& arguments, Clock& clock, std::ostream& output,
                   std::ostream& errors);

}  // namespace qelta
