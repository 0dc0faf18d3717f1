// The run sequence: banner or command line, reading, the analyses of the matrix as read, the
// recoding pass and the analyses of the recoded matrix, the key, the randomisation test, the
// end. The dialogue and the command line are two ways into the same sequence: each opens the
// files and answers the questions its own way.
#include "app/run.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <new>
#include <optional>

#include "app/command_line.h"
#include "app/command_line_console.h"
#include "app/data_file_check.h"
#include "app/dialogue.h"
#include "app/outputs.h"
#include "app/replicate_counter.h"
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

namespace qelta {

namespace {

constexpr std::string_view kMessagePrefix = "qelta3: ";
constexpr std::string_view kOutOfMemory = "Out of memory - run abandoned";

// How a run meets its user.
class RunEntry {
 public:
  virtual ~RunEntry() = default;
  // Opens the data file, reads its counts and creates the report; an exit status when the run
  // cannot go on.
  virtual std::optional<int> openFiles(AnalysisContext& context) = 0;
  // Reads the matrix, answering the reader's questions; false when the run is abandoned.
  virtual bool readMatrix(AnalysisContext& context) = 0;
  // True when an output needs the matrix as read after the recoding has changed it.
  virtual bool keepsMatrixAsRead() const = 0;
  // Sets the randomisation answer; false when the run is abandoned.
  virtual bool answerRandomisationQuestion(AnalysisContext& context) = 0;
  // Runs the randomisation test, showing its progress.
  virtual void testByRandomisation(AnalysisContext& context) = 0;
  // The run cannot go on (the data file could not be read whole, memory ran out: `why` says
  // so): tells it and gives the exit status.
  virtual int runFailed(AnalysisContext& context, const std::string& why) = 0;
  // The report could not be written whole: tells so and gives the exit status.
  virtual int reportFailed(AnalysisContext& context) = 0;
  // The report is complete: the last outputs and the exit status.
  virtual int finish(AnalysisContext& context) = 0;
};

class DialogueEntry final : public RunEntry {
 public:
  std::optional<int> openFiles(AnalysisContext& context) override {
    showBanner(context);
    if (!openDataFile(context) || !createReportFile(context)) return kExitAbandoned;
    return std::nullopt;
  }
  bool readMatrix(AnalysisContext& context) override {
    DialogueQuestions questions(context);
    return qelta::readMatrix(context, questions);
  }
  bool keepsMatrixAsRead() const override { return false; }
  bool answerRandomisationQuestion(AnalysisContext& context) override {
    return askRandomisationTest(context);
  }
  void testByRandomisation(AnalysisContext& context) override {
    ReplicateCounter counter(context.console, context.replicates);
    runRandomisationTest(context, std::ref(counter));
  }
  int runFailed(AnalysisContext& context, const std::string& why) override {
    context.console.endLine();
    context.console.writeLine(why);
    return kExitReportFailed;
  }
  int reportFailed(AnalysisContext& context) override {
    context.reportFile.close();
    context.console.endLine();
    context.console.writeLine("Error writing OUTPUT file " + context.reportFileName +
                              " - the report is incomplete");
    return kExitReportFailed;
  }
  int finish(AnalysisContext& context) override {
    showRunFinished(context);
    return kExitCompleted;
  }
};

// True when the two names lead to one file, whether it exists yet or not.
bool sameFile(const std::string& first, const std::string& second) {
  std::error_code error;
  if (std::filesystem::equivalent(first, second, error) && !error) return true;
  const auto firstPath = std::filesystem::weakly_canonical(std::filesystem::absolute(first), error);
  if (error) return first == second;
  const auto secondPath =
      std::filesystem::weakly_canonical(std::filesystem::absolute(second), error);
  if (error) return first == second;
  return firstPath == secondPath;
}

// The reader's questions answered from the options. A message the reader shows before it
// waits goes to standard error, without the line about the break key.
class CommandLineQuestions final : public ReaderQuestions {
 public:
  CommandLineQuestions(const AnalysisContext& context, const RunOptions& options,
                       CommandLineConsole& console, std::ostream& errors)
      : context_(context), options_(options), console_(console), errors_(errors) {}

  std::optional<MultistateTreatment> askMultistateTreatment() override {
    if (options_.treatment) return options_.treatment;
    return context_.description.declaresOrdering ? MultistateTreatment::Mixed
                                                 : MultistateTreatment::AllUnordered;
  }
  bool waitForEnter() override {
    for (const std::string& line : console_.takeLines()) {
      if (!line.empty() && !line.starts_with(kPressBreakPrefix)) {
        errors_ << kMessagePrefix << line << '\n';
      }
    }
    return true;
  }

 private:
  static constexpr std::string_view kPressBreakPrefix = "Press Control-Break";

  const AnalysisContext& context_;
  const RunOptions& options_;
  CommandLineConsole& console_;
  std::ostream& errors_;
};

// The randomisation test's progress on standard error, for a terminal: one line redrawn as the
// share of replicates done grows, ended when the test is. The break key is honoured at every
// replicate, as the dialogue's counter honours it.
class ProgressLine {
 public:
  ProgressLine(std::ostream& errors, std::uint32_t replicates, bool shown)
      : errors_(errors), replicates_(replicates), shown_(shown) {}

  void operator()(std::uint32_t finished) {
    checkBreakKey();
    if (!shown_) return;
    const std::uint64_t percent = std::uint64_t{finished} * 100 / replicates_;
    if (percent == lastPercent_ && finished != replicates_) return;
    lastPercent_ = percent;
    errors_ << '\r' << kMessagePrefix << "testing by randomisation " << percent << "% (" << finished
            << " of " << replicates_ << ")";
    if (finished == replicates_) errors_ << '\n';
    errors_.flush();
  }

 private:
  std::ostream& errors_;
  std::uint32_t replicates_;
  bool shown_;
  std::uint64_t lastPercent_ = 101;
};

class CommandLineEntry final : public RunEntry {
 public:
  CommandLineEntry(const RunOptions& options, CommandLineConsole& console, std::ostream& errors,
                   bool errorsOnTerminal)
      : options_(options),
        console_(console),
        errors_(errors),
        showProgress_(errorsOnTerminal && !options.quiet) {}

  std::optional<int> openFiles(AnalysisContext& context) override {
    const std::string& data = options_.dataFileName;
    if (!context.dataFile.open(data)) {
      const bool notRegular =
          context.dataFile.openFailure() == DataFile::OpenFailure::NotRegularFile;
      return refuse("File " + data + (notRegular ? " is not a regular file" : " does not exist"),
                    kExitUsage);
    }
    // A NEXUS or TNT file is read whole by the check, with the read options applied.
    context.readOptions = options_.readOptions;
    const std::string why = dataFileRefusal(context);
    if (context.dataFile.readFailed())
      return refuse("File " + data + " cannot be read", kExitUsage);
    if (!why.empty()) {
      return refuse("Error in Input file " + data + " - " + why, kExitUsage);
    }
    for (const std::string& warning : context.description.warnings) {
      errors_ << kMessagePrefix << warning << '\n';
    }
    context.dataFileName = data;
    context.replicates = options_.replicates;
    context.threads = options_.threads;
    context.seed = options_.seed ? *options_.seed : context.clock.seed();

    const std::string& report = options_.reportFileName;
    // No output may take the place of the data file, of the report or of another output.
    const std::vector<std::string> outputs = requestedOutputNames(options_);
    for (auto output = outputs.begin(); output != outputs.end(); ++output) {
      if (isTheDataFile(context, *output)) {
        return refuse("File " + *output + " is the input file", kExitUsage);
      }
      if (report != kStandardOutputName && sameFile(*output, report)) {
        return refuse("File " + *output + " is the report", kExitUsage);
      }
      if (std::any_of(outputs.begin(), output,
                      [&](const std::string& earlier) { return sameFile(earlier, *output); })) {
        return refuse("File " + *output + " is named for two outputs", kExitUsage);
      }
    }
    context.treatment = MultistateTreatment::NotAsked;
    std::error_code error;
    if (report != kStandardOutputName && std::filesystem::exists(report, error) &&
        !std::filesystem::is_directory(report, error)) {
      if (isTheDataFile(context, report)) {
        return refuse("File " + report + " is the input file", kExitUsage);
      }
      if (!options_.force) {
        return refuse("File " + report + " already exists (--force replaces it)", kExitUsage);
      }
    }
    if (!context.reportFile.create(report)) {
      return refuse("File " + report + " cannot be created (" + context.reportFile.error() + ")",
                    kExitReportFailed);
    }
    context.reportFileName = report;
    return std::nullopt;
  }

  bool readMatrix(AnalysisContext& context) override {
    CommandLineQuestions questions(context, options_, console_, errors_);
    return qelta::readMatrix(context, questions);
  }
  bool keepsMatrixAsRead() const override { return outputsNeedMatrixAsRead(options_); }

  bool answerRandomisationQuestion(AnalysisContext& context) override {
    context.randomisationAnswer = options_.randomise ? 'y' : 'n';
    if (options_.randomise && !options_.seed) {
      errors_ << kMessagePrefix << "randomisation seed " << *context.seed << '\n';
    }
    return true;
  }

  void testByRandomisation(AnalysisContext& context) override {
    ProgressLine line(errors_, context.replicates, showProgress_);
    runRandomisationTest(context, std::ref(line));
  }

  int runFailed(AnalysisContext&, const std::string& why) override {
    return refuse(why, kExitReportFailed);
  }

  int reportFailed(AnalysisContext& context) override {
    context.reportFile.close();
    return refuse(
        "Error writing OUTPUT file " + context.reportFileName + " - the report is incomplete",
        kExitReportFailed);
  }

  int finish(AnalysisContext& context) override {
    return writeRequestedOutputs(context, options_, errors_) ? kExitCompleted : kExitReportFailed;
  }

 private:
  int refuse(const std::string& message, int status) {
    errors_ << kMessagePrefix << message << '\n';
    return status;
  }

  const RunOptions& options_;
  CommandLineConsole& console_;
  std::ostream& errors_;
  bool showProgress_;
};

int runPhases(AnalysisContext& context, RunEntry& entry) {
  ReportFile& report = context.reportFile;

  context.originalListingPending = true;
  if (const auto status = entry.openFiles(context)) return *status;
  if (!entry.readMatrix(context)) return kExitAbandoned;
  if (const std::string why = dataFileReadFailure(context); !why.empty()) {
    return entry.runFailed(context, why);
  }
  context.dataFile.close();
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
  DialogueEntry entry;
  return runSequence(*context, entry);
}

int runAnalysis(const RunOptions& options, Clock& clock, std::ostream& errors,
                bool errorsOnTerminal) {
  CommandLineConsole console;
  auto context = std::make_unique<AnalysisContext>(console, clock);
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
