// The run sequence: banner or command line, reading, the analyses of the matrix as read, the
// recoding pass and the analyses of the recoded matrix, the key, the randomisation test, the
// end. The dialogue and the command line are two ways into the same sequence: each opens the
// files and answers the questions its own way.
#include "app/run.h"

#include <unistd.h>

#include <memory>
#include <new>
#include <optional>

#include "app/command_line.h"
#include "app/command_line_console.h"
#include "app/command_line_entry.h"
#include "app/dialogue.h"
#include "app/dialogue_entry.h"
#include "app/version.h"
#include "console/break_key.h"
#include "equivalence/equivalence_table.h"
#include "matrix/analysis_context.h"
#include "matrix/listing.h"
#include "matrix/reader.h"
#include "missing/census.h"
#include "missing/concentration.h"
#include "missing/dispersion.h"
#include "missing/randomisation.h"
#include "recode/recoding.h"
#include "reduction/closing_section.h"

namespace qelta {

namespace {

constexpr std::string_view kOutOfMemory = "Out of memory - run abandoned";

int runPhases(AnalysisContext& context, RunEntry& entry) {
  ReportFile& report = context.reportFile;

  context.originalListingPending = true;
  if (const auto status = entry.openFiles(context)) return *status;
  if (!entry.readMatrix(context)) return kExitAbandoned;
  if (const std::string why = dataFileReadFailure(context); !why.empty()) {
    return entry.runFailed(context, why);
  }
  context.dataFile.close();
  if (const auto status = entry.takeKeptTaxa(context)) return *status;
  if (entry.keepsMatrixAsRead()) context.matrixAsRead = context.matrix;

  listMatrix(context);
  takeOriginalCensus(context);
  if (context.originalCensus.totalMissing > 0 && !entry.answerRandomisationQuestion(context)) {
    return kExitAbandoned;
  }
  report.endLine();
  reportMissingDispersion(context);
  reportOriginalEquivalents(context);
  computeConcentrationIndices(context);

  recodeCharacters(context);
  takeRecodedCensus(context);
  if (context.originalCensus.uninformativeComparisons ==
      context.recodedCensus.uninformativeComparisons) {
    report.text("No additional Uninformative data found in QELTA analysis").endLine();
  } else {
    context.originalListingPending = false;
    listMatrix(context);
    reportUninformativeDispersion(context);
    reportRecodedEquivalents(context);
  }
  writeEquivalenceKey(report);

  // A report that can no longer be written is not worth a randomisation test.
  if (!report.good()) return entry.reportFailed(context);
  if (context.randomisationAnswer == 'y') entry.testByRandomisation(context);
  writeClosingSection(context);

  if (!report.close()) return entry.reportFailed(context);
  return entry.finish(context);
}

// Out of memory, the report is given up and the run ends with a message rather than by an
// uncaught exception, which would leave the temporary report behind.
int runSequence(AnalysisContext& context, RunEntry& entry) {
  try {
    return runPhases(context, entry);
  } catch (const std::bad_alloc&) {
    context.reportFile.discard();
    return entry.runFailed(context, std::string(kOutOfMemory));
  }
}

}  // namespace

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
  const ParsedCommandLine parsed = parseCommandLine(arguments);
  switch (parsed.action) {
    case CommandLineAction::Help:
    case CommandLineAction::Version:
      output << parsed.text;
      return output.flush() ? kExitCompleted : kExitReportFailed;
    case CommandLineAction::Refuse:
      errors << kMessagePrefix << parsed.text << '\n' << usageLine() << '\n';
      return kExitUsage;
    case CommandLineAction::Run:
      break;
  }
  installBreakKey();
  // Nothing on the command line waits for a screen to be drawn whole: the break key ends the
  // run at once, wherever it is.
  const BreakableWait breakable;
  return runAnalysis(parsed.options, clock, errors, isatty(STDERR_FILENO) != 0);
}

}  // namespace qelta
