// The two ways into a run from the program: the dialogue and the command line, each with its
// own entry into the one run sequence (app/run_sequence.h).
#include "app/run.h"

#include <memory>

#include "app/command_line.h"
#include "app/command_line_console.h"
#include "app/command_line_entry.h"
#include "app/dialogue.h"
#include "app/dialogue_entry.h"
#include "app/run_sequence.h"
#include "app/version.h"
#include "console/break_key.h"
#include "matrix/analysis_context.h"
#include "platform/process.h"

namespace qelta {

int runAnalysis(Console& console, Clock& clock) {
  // The context holds the whole matrix; it lives on the heap rather than the stack.
  auto context = std::make_unique<AnalysisContext>(console, clock);
  context->run.version = kQeltaVersion;
  DialogueEntry entry;
  return runSequence(*context, entry);
}

int runAnalysis(const RunOptions& options, Clock& clock, std::ostream& errors,
                bool errorsOnTerminal) {
  CommandLineConsole console;
  auto context = std::make_unique<AnalysisContext>(console, clock);
  context->run.version = kQeltaVersion;
  CommandLineEntry entry(options, console, errors, errorsOnTerminal);
  return runSequence(*context, entry);
}

int runCommandLine(const std::vector<std::string>& arguments, Clock& clock, std::ostream& output,
                   std::ostream& errors) {
  const ParsedCommandLine parsed = parseCommandLine(arguments, standardOutputColumns());
  switch (parsed.action) {
    case CommandLineAction::Help:
    case CommandLineAction::Version:
      output << parsed.text;
      return output.flush() ? kExitCompleted : kExitReportFailed;
    case CommandLineAction::Refuse:
      errors << kMessagePrefix << parsed.text << '\n' << kMessagePrefix << usageLine() << '\n';
      return kExitUsage;
    case CommandLineAction::Run:
      break;
  }
  for (const std::string& warning : parsed.warnings) {
    errors << kMessagePrefix << kWarningPrefix << warning << '\n';
  }
  installBreakKey();
  // Nothing on the command line waits for a screen to be drawn whole: the break key ends the
  // run at once, wherever it is.
  const BreakableWait breakable;
  return runAnalysis(parsed.options, clock, errors, standardErrorIsTerminal());
}

}  // namespace qelta
